// Prints, for each line of standard input, the text a Japanese voice is given for it, one line out
// for each line in, its emoji and symbols named as the engine names them (CharacterNames): by default
// what the fallback voice hands to espeak-ng (EspeakWorker::prepare), with --open-jtalk what the Open
// JTalk voice hands to open_jtalk (OpenJTalkText::spoken, its chunks joined).
// scripts/score_reading.py scores both.
#include "speech/CShosaiYomi.h"
#include "speech/CharacterNames.h"
#include "speech/EspeakWorker.h"
#include "speech/OpenJTalkText.h"

#include <QCoreApplication>
#include <QTextStream>

#include <atomic>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool openJTalk = app.arguments().contains(QStringLiteral("--open-jtalk"));
    const std::atomic<quint64> nothingCancelled{0};
    EspeakWorker worker(&nothingCancelled);
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    CShosaiYomi dictionary;
    dictionary.InitInstance(QStringLiteral(TOLVANE_DATA));
    QString line;
    while (in.readLineInto(&line)) {
        const QString named = CharacterNames::spoken(line, dictionary);
        const QString said = openJTalk ? OpenJTalkText::chunks(OpenJTalkText::spoken(named)).join(QString())
                                       : worker.prepare(named, true);
        out << QString(said).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    }
    return 0;
}
