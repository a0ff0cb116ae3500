#pragma once

#include "speech/CShosaiYomi.h"
#include "speech/EspeakWorker.h"
#include "speech/ReadConv.h"

#include <QString>
#include <QStringList>

#include <atomic>

// What the program gives its Japanese voices for a line it speaks with the first voice (a headline,
// an article's line), step by step as the text goes: the reading rules of readconv.txt and half-width
// kana made full width (the speak routine), emoji and symbols among the words named (the engine), then
// Open JTalk's text in the chunks it is given one run of open_jtalk each, or the kana espeak-ng reads.
class SpokenLine
{
public:
    // The reading rules and character readings of `dataFolder` (the shipped ones: data/).
    explicit SpokenLine(const QString &dataFolder);

    // The line as the engine gets it, before a voice makes its own text of it.
    QString toEngine(const QString &line);
    QStringList openJTalkChunks(const QString &line);
    QString espeakText(const QString &line);

private:
    ReadConv m_rules;
    CShosaiYomi m_readings;
    std::atomic<quint64> m_noneCancelled{0};
    EspeakWorker m_espeak{&m_noneCancelled};
};
