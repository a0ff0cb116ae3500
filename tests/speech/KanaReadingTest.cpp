#include "platform/TextFile.h"
#include "speech/EspeakWorker.h"
#include "speech/KanaReader.h"
#include "speech/ReadingTables.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool isKanji(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// What must never reach espeak-ng: a kanji ("Chinese letter"), a digit it would read as written, a
// NUL, a broken surrogate.
QString faultIn(const QString &spoken)
{
    for (qsizetype i = 0; i < spoken.size(); ++i) {
        const QChar c = spoken.at(i);
        if (c.isHighSurrogate() && i + 1 < spoken.size() && spoken.at(i + 1).isLowSurrogate()) {
            if (isKanji(QChar::surrogateToUcs4(c, spoken.at(i + 1))))
                return QStringLiteral("kanji at %1").arg(i);
            ++i;
        } else if (c.isSurrogate()) {
            return QStringLiteral("lone surrogate at %1").arg(i);
        } else if (isKanji(c.unicode())) {
            return QStringLiteral("kanji %1 at %2").arg(c).arg(i);
        } else if (c.isDigit()) {
            return QStringLiteral("digit at %1").arg(i);
        } else if (c.unicode() == 0) {
            return QStringLiteral("NUL at %1").arg(i);
        }
    }
    return {};
}

class KanaReading : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(reader.isValid()) << qPrintable(reader.errorString()); }
    KanaReader reader;
};

// A letter under thousands of combining marks is read at once, as the letter with a few marks.
TEST_F(KanaReading, APileOfCombiningMarksIsReadAsItsLetter)
{
    const QString pile = QStringLiteral("a") + QString(16000, QChar(0x0301)) + QString(16000, QChar(0x0316));
    const QString reading = reader.toReading(QStringLiteral("速報") + pile);
    EXPECT_TRUE(reading.startsWith(QStringLiteral("ソクホー"))) << qPrintable(reading.left(20));
    EXPECT_LT(reading.size(), 40) << qPrintable(reading.left(40));
}

TEST_F(KanaReading, NumbersCountersDatesAndSymbolsAreReadAsANewsreaderSaysThem)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        // Numbers: groups, sound changes, decimals, signs, separators.
        {"2.5", "ニテンゴ"},
        {"0.25", "レイテンニゴ"},
        {"1万2000", "イチマンニセン"},
        {"−5℃", "マイナスゴド"},
        {"300", "サンビャク"},
        {"600", "ロッピャク"},
        {"8000", "ハッセン"},
        {"1,500円", "センゴヒャクエン"},
        {"3億5000万円", "サンオクゴセンマンエン"},
        {"1000万円", "イッセンマンエン"},
        {"1兆円", "イッチョウエン"},
        {"123456789", "イチオクニセンサンビャクヨンジュウゴマンロクセンナナヒャクハチジュウキュウ"},
        {"007", "ゼロゼロナナ"},
        {"1,2,3", "イチ、ニ、サン"},
        {"03-1234-5678", "ゼロサンノイチニサンヨンノゴロクナナハチ"},
        {"1-23-4", "イチノニジュウサンノヨン"},
        // Counters and dates.
        {"3月14日", "サンガツジュウヨッカ"},
        {"4月1日", "シガツツイタチ"},
        {"24日", "ニジュウヨッカ"},
        {"20日", "ハツカ"},
        {"1日あたり", "イチニチアタリ"},
        {"9月", "クガツ"},
        {"7時", "シチジ"},
        {"4時間", "ヨジカン"},
        {"1分", "イップン"},
        {"3分", "サンプン"},
        {"10分", "ジュップン"},
        {"3分の1", "サンブンノイチ"},
        {"3割2分", "サンワリニブ"},
        {"30秒", "サンジュウビョウ"},
        {"2024年", "ニセンニジュウヨネン"},
        {"1人", "ヒトリ"},
        {"2人", "フタリ"},
        {"4人", "ヨニン"},
        {"1本", "イッポン"},
        {"3本", "サンボン"},
        {"8本", "ハッポン"},
        {"300円", "サンビャクエン"},
        {"6個", "ロッコ"},
        {"1回", "イッカイ"},
        {"30度", "サンジュウド"},
        {"8歳", "ハッサイ"},
        {"20歳", "ハタチ"},
        {"3階", "サンガイ"},
        {"1件", "イッケン"},
        {"5台", "ゴダイ"},
        {"3か月", "サンカゲツ"},
        {"10%", "ジュッパーセント"},
        // Times and ranges.
        {"3:30", "サンジサンジュップン"},
        {"10:00", "ジュウジ"},
        {"10〜20度", "ジュウカラニジュウド"},
        // Acronyms become letter names; other Latin words are said from their English sound, as one
        // word across a hyphen.
        {"NHKニュース", "エヌエイチケーニュース"},
        {"AIを", "エーアイヲ"},
        {"G7サミット", "ジーセブンサミット"},
        {"iOSのアプリ", "アイオーエスノアプリ"},
        {"e-Sportsの大会", "イースポーツノタイカイ"},
        // Kanji the dictionary cannot read: a variant read as its common form, else our table.
        {"髙橋", "タカハシ"},
        {"山﨑", "ヤマザキ"},
        {"璃", "リ"},
        {"璃々", "リリ"},
        {"人々", "ヒトビト"},
        // Symbols said in English or as "Japanese letter" by espeak-ng.
        {"ア=イ", "ア、イ"},
        {"ア/イ", "ア、イ"},
        {"〇〇市", "マルマルシ"},
        {"ドイツ・ベルリン", "ドイツ ベルリン"},
        // espeak-ng spells the kana around a dash, and around a long-vowel mark that lengthens nothing.
        {"速報―地震、東京—大阪", "ソクホー、ジシン、トーキョー、オーサカ"},
        {"すごーーい、ン―ン", "スゴーイ、ン、ン"},
        {"東京〜大阪", "トーキョーカラオーサカ"},
        // Numbers keep their meaning; symbols Open JTalk reads by itself are read as it reads them.
        {"手順①②を確認", "テジュンイチ ニヲカクニン"},
        {"2\uFE0F0\uFE0F2\uFE0F6\uFE0F年", "ニセンニジュウロクネン"},
        {"1½杯、10²", "イチトニブンノイッパイ、ジュウノニジョー"},
        {"¥100、♂と♀", "エンヒャク、オストメス"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reader.toReading(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(KanaReading, BadInputGivesCleanTextAndNeverHangs)
{
    const QChar nul(0);
    const QChar lone(0xD800);
    const QString forty(40, QLatin1Char('7'));
    EXPECT_EQ(reader.toReading(forty), QStringLiteral("ナナ").repeated(40));
    EXPECT_EQ(reader.toReading(QString(300, QLatin1Char('9'))), QStringLiteral("キュウ").repeated(300));
    EXPECT_EQ(reader.toReading(QStringLiteral("ア") + nul + QStringLiteral("イ")), QStringLiteral("ア イ"));
    EXPECT_EQ(reader.toReading(QStringLiteral("ア") + lone + QStringLiteral("イ")), QStringLiteral("アイ"));
    // Only symbols: pauses at most, nothing spelled or said in English.
    const QString symbols = reader.toReading(QStringLiteral("!!??・・〜〜==//\\#*"));
    EXPECT_FALSE(std::any_of(symbols.begin(), symbols.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        << qPrintable(symbols);
    EXPECT_EQ(reader.toReading(QStringLiteral("hello world")), QStringLiteral("ヘロー ワールド"));

    // 100,000 characters drawn from what trips the reading up, in any order.
    const QString pieces = QStringLiteral("0123456789,.:〜~-−%°日月人本分時円万億兆割あアA漢璃髙𠮷x・=/〇 、。") + nul +
                           lone + QChar(0xDC00) + QChar(0xFFFE);
    QRandomGenerator random(7);
    QString big;
    big.reserve(100000);
    while (big.size() < 100000)
        big += pieces.at(random.bounded(int(pieces.size())));
    const QString spoken = reader.toReading(big);
    EXPECT_FALSE(spoken.isEmpty());
    EXPECT_EQ(faultIn(spoken), QString());
}

// Every sentence of the scored corpus comes out with no kanji and no digits left for espeak-ng.
TEST(KanaReadingCorpus, NothingEspeakCannotReadRemains)
{
    const std::optional<QStringList> lines =
        TextFile::readLines(QStringLiteral(TOLVANE_FIXTURES "/reading-corpus.tsv"));
    ASSERT_TRUE(lines);
    std::atomic<quint64> none{0};
    EspeakWorker worker(&none);
    int sentences = 0;
    for (const QString &line : *lines) {
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        const QString sentence = line.section(QLatin1Char('\t'), 0, 0);
        EXPECT_EQ(faultIn(worker.prepare(sentence, true)), QString()) << qPrintable(sentence);
        ++sentences;
    }
    EXPECT_GE(sentences, 150);
}

// The table files: comments and sections, several spellings of one counter, whole-number and ending
// rules, and a counter that needs a digit after it.
TEST(ReadingTablesFile, CountersAreReadAsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(TextFile::write(QDir(dir.path()).filePath(QStringLiteral("reading-counters.txt")),
                                QStringLiteral("# a comment\n[counters]\n本|ほん\tホン\tイチ>イッポン 3=サンボン\n"
                                               "分の ブンノ +digit\n")));
    const ReadingTables tables = ReadingTables::fromFolder(dir.path());
    qsizetype length = 0;
    const QString text = QStringLiteral("本ほん分の1分の");
    const ReadingTables::Counter *hon = tables.counterAt(text, 1, &length);
    ASSERT_NE(hon, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(ReadingTables::withCounter(*hon, QStringLiteral("ジュウイチ"), QStringLiteral("11")),
              QStringLiteral("ジュウイッポン"));
    EXPECT_EQ(ReadingTables::withCounter(*hon, QStringLiteral("サン"), QStringLiteral("3")),
              QStringLiteral("サンボン"));
    EXPECT_EQ(ReadingTables::withCounter(*hon, QStringLiteral("ニ"), QStringLiteral("2")), QStringLiteral("ニホン"));
    EXPECT_NE(tables.counterAt(text, 3, &length), nullptr);
    EXPECT_EQ(tables.counterAt(text, 6, &length), nullptr) << "分の with no digit after it";
}

} // namespace
