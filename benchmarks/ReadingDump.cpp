// Prints, for each line of standard input, the text the fallback Japanese voice hands to espeak-ng
// (EspeakWorker::prepare), one line out for each line in. scripts/score_reading.py scores it.
#include "speech/EspeakWorker.h"

#include <QCoreApplication>
#include <QTextStream>

#include <atomic>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::atomic<quint64> nothingCancelled{0};
    EspeakWorker worker(&nothingCancelled);
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line))
        out << worker.prepare(line, true).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    return 0;
}
