#pragma once

#include "speech/EspeakSynth.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class KanaReader;

// The synthesis thread of an EspeakEngine: prepares each text (NFKC, kana readings for Japanese),
// synthesizes it and hands the audio back in pieces, the first piece as soon as it is made.
class EspeakWorker : public QObject
{
    Q_OBJECT
public:
    struct Job {
        quint64 id = 0;
        QString text;
        EspeakSynth::Settings settings;
        bool japanese = false;
        QString wavDir; // when set, the utterance also goes to a WAV file there
    };

    // Jobs with an id up to `*cancelledThrough` are dropped or cut short.
    explicit EspeakWorker(const std::atomic<quint64> *cancelledThrough, QObject *parent = nullptr);
    ~EspeakWorker() override;

    // What espeak-ng is given for `text`: NFKC, and for Japanese the kana readings.
    QString prepare(const QString &text, bool japanese);
    void run(const Job &job);

signals:
    void audio(quint64 id, const QByteArray &pcm);
    void done(quint64 id);

private:
    bool cancelled(quint64 id) const { return id <= m_cancelledThrough->load(); }
    void writeWav(const Job &job, const QString &spoken, const QByteArray &pcm);

    const std::atomic<quint64> *m_cancelledThrough;
    std::unique_ptr<KanaReader> m_reader;
};
