#include "speech/OpenJTalkSynth.h"
#include "support/speech/ReadingScore.h"
#include "support/speech/SpokenLine.h"
#include "support/speech/VoiceAnalysis.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using ReadingScore::Row;

// The table's rows, each as written and as its twin in the other width.
QList<Row> headlines()
{
    QList<Row> out;
    for (const Row &row : ReadingScore::rows(QStringLiteral(TOLVANE_FIXTURES "/reading-headlines.tsv"))) {
        out.append(row);
        const bool wide = std::any_of(row.text.begin(), row.text.end(),
                                      [](QChar c) { return c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E; });
        QString twin = row.text;
        for (QChar &c : twin) {
            if (wide && c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
                c = QChar(char16_t(c.unicode() - 0xFEE0));
            else if (!wide && c.unicode() >= 0x21 && c.unicode() <= 0x7E)
                c = QChar(char16_t(c.unicode() + 0xFEE0));
        }
        if (twin != row.text)
            out.append({twin, row.reading});
    }
    return out;
}

// Each headline of the table goes the way a headline read with Down goes to the voices (the shipped
// reading rules, the engine's names for symbols, each voice's own text), and each voice's own
// analysis of what it is given is held against the reading a newsreader gives it: open_jtalk's of
// each chunk it is given alone, espeak-ng's clause by clause. A number cut at a chunk or clause, a
// sign or fraction read as a shape, a word spelled letter by letter: each is a row read wrong.
TEST(Headlines, AreReadAsANewsreaderReadsThemInBothVoices)
{
    const OpenJTalkSynth::Files files = OpenJTalkSynth::Files::installed();
    if (!files.missing().isEmpty())
        GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
    const QList<Row> rows = headlines();
    ASSERT_GE(rows.size(), 60);
    SpokenLine spoken(QStringLiteral(TOLVANE_DATA));

    QStringList chunks;
    QList<qsizetype> chunkCount;
    QStringList espeakTexts;
    for (const Row &row : rows) {
        const QStringList given = spoken.openJTalkChunks(row.text);
        chunks += given;
        chunkCount.append(given.size());
        espeakTexts.append(spoken.espeakText(row.text));
    }
    QString why;
    const QList<QStringList> words = VoiceAnalysis::openJTalkWords(chunks, files, &why);
    ASSERT_TRUE(why.isEmpty()) << qPrintable(why);
    const QList<VoiceAnalysis::EspeakHeard> espeak = VoiceAnalysis::espeakHeard(espeakTexts, &why);
    ASSERT_TRUE(why.isEmpty()) << qPrintable(why);

    QStringList wrongOpenJTalk;
    QStringList wrongEspeak;
    qsizetype chunk = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        QStringList saidByChunk;
        QStringList givenChunks;
        for (qsizetype k = 0; k < chunkCount.at(r); ++k, ++chunk) {
            saidByChunk.append(words.at(chunk).join(QString()));
            givenChunks.append(chunks.at(chunk));
        }
        if (const QString d = ReadingScore::differs(row.reading, saidByChunk); !d.isEmpty())
            wrongOpenJTalk.append(QStringLiteral("%1: given %2; %3").arg(row.text, givenChunks.join(u'|'), d));
        const VoiceAnalysis::EspeakHeard &heard = espeak.at(r);
        QString d = ReadingScore::differs(row.reading, heard.clauses);
        if (!heard.english.isEmpty())
            d += QStringLiteral(" (said in English: %1)").arg(heard.english);
        if (!d.isEmpty())
            wrongEspeak.append(QStringLiteral("%1: given %2; %3").arg(row.text, espeakTexts.at(r), d));
    }
    std::cout << "headlines read right: Open JTalk " << rows.size() - wrongOpenJTalk.size() << " of " << rows.size()
              << ", espeak-ng " << rows.size() - wrongEspeak.size() << " of " << rows.size() << "\n";
    EXPECT_TRUE(wrongOpenJTalk.isEmpty()) << qPrintable(wrongOpenJTalk.join(QLatin1Char('\n')));
    EXPECT_TRUE(wrongEspeak.isEmpty()) << qPrintable(wrongEspeak.join(QLatin1Char('\n')));
}

} // namespace
