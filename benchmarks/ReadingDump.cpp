// Prints, for each line of standard input, the text a Japanese voice is given for it, one line out
// for each line in, as the program gives it for a line it speaks (tests/support/speech/SpokenLine:
// the shipped reading rules, emoji and symbols named): by default what the fallback voice hands to
// espeak-ng, with --open-jtalk the chunks the Open JTalk voice hands to open_jtalk, one run each,
// apart by tabs. scripts/score_reading.py scores both.
#include "support/speech/SpokenLine.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool openJTalk = app.arguments().contains(QStringLiteral("--open-jtalk"));
    SpokenLine spoken(QStringLiteral(TOLVANE_DATA));
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        const QString said = openJTalk ? spoken.openJTalkChunks(line).join(QLatin1Char('\t')) : spoken.espeakText(line);
        out << QString(said).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    }
    return 0;
}
