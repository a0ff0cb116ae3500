#include "speech/OpenJTalkText.h"
#include "speech/KcText.h"
#include "speech/PcmSilence.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

TEST(OpenJTalkText, CleaningLeavesOnePlainLine)
{
    struct Case {
        QString text;
        QString expected;
    };
    const QChar lone[] = {QChar(0xD800), QChar(0xDC00)};
    const Case cases[] = {
        {QStringLiteral("今日は\n晴れ\r\n\tです"), QStringLiteral("今日は 晴れ です")},
        {QStringLiteral("ＡＢＣ１２３　ｱｲｳ"), QStringLiteral("ABC123 アイウ")},
        {QStringLiteral("a") + QChar(0) + u16(u"b\u0007c\u200Bd\uFEFFe\u00ADf"), QStringLiteral("abcdef")},
        {QString(lone[0]) + QStringLiteral("あ") + QString(lone[1]) + QStringLiteral("い"), QStringLiteral("あい")},
        {u16(u"絵文字\U0001F600です"), u16(u"絵文字\U0001F600です")},
        {u16(u"\u2028  前後の空白  \u3000"), QStringLiteral("前後の空白")},
        {QStringLiteral("-x /etc/passwd"), QStringLiteral("-x /etc/passwd")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenJTalkText::clean(c.text), c.expected) << qPrintable(c.text);
}

TEST(OpenJTalkText, ChunksKeepTheOrderLoseNothingAndFitOneLine)
{
    const QString sentence = QStringLiteral("政府は新しい経済対策を来週発表する予定です。");
    const QString longClause = QStringLiteral("とても長い文").repeated(60) + QStringLiteral("、その先");
    const QString texts[] = {
        QStringLiteral("今日の東京は晴れ、最高気温は二十五度です。明日は雨。"),
        sentence.repeated(30),
        longClause,
        QStringLiteral("あ").repeated(100000),
        u16(u"\U0001F600").repeated(200),
        QStringLiteral("word ").repeated(200).trimmed(),
        QStringLiteral("「そうですか!?」と彼は言った。3.14 と www.example.jp. 終わり"),
    };
    for (const QString &text : texts) {
        const QString clean = OpenJTalkText::clean(text);
        const QStringList chunks = OpenJTalkText::chunks(clean);
        ASSERT_FALSE(chunks.isEmpty()) << qPrintable(text.left(40));
        EXPECT_EQ(chunks.join(QString()), clean) << qPrintable(text.left(40));
        for (const QString &chunk : chunks) {
            EXPECT_LE(chunk.toUtf8().size(), OpenJTalkText::kMaxChunkBytes);
            EXPECT_FALSE(chunk.isEmpty());
            EXPECT_FALSE(chunk.front().isLowSurrogate()) << "a character was cut in two";
            EXPECT_FALSE(chunk.back().isHighSurrogate()) << "a character was cut in two";
        }
    }
    EXPECT_EQ(OpenJTalkText::chunks(QString()), QStringList());
}

TEST(OpenJTalkText, FirstSentenceAloneItsItemNumberAndFirstPhraseFirstThenSentencesRunTogether)
{
    struct Case {
        const char *text;
        QStringList expected;
    };
    const Case cases[] = {
        {"今日の東京は晴れ、最高気温は二十五度です。明日は雨。",
         {"今日の東京は", "晴れ、最高気温は二十五度です。", "明日は雨。"}},
        {"政府は新しい経済対策を来週発表する予定", {"政府は", "新しい経済対策を来週発表する予定"}},
        {"台風十号は今夜九州の南の海上を北へ進む", {"台風十号は", "今夜九州の南の海上を北へ進む"}},
        {"晴れのち曇り、ところにより雨", {"晴れのち曇り、", "ところにより雨"}},
        // Short, or no particle between words: whole.
        {"今日は晴れ", {"今日は晴れ"}},
        {"ではまたあした会いましょう", {"ではまたあした会いましょう"}},
        {"はい。そうです。わかりました。", {"はい。", "そうです。わかりました。"}},
        // A comma too near the start, or at the very end, does not split.
        {"あ、いいえ", {"あ、いいえ"}},
        {"こんにちは、", {"こんにちは、"}},
        {"「本当?」「本当!」", {"「本当?」", "「本当!」"}},
        {"Hello, world. Next line", {"Hello, ", "world. ", "Next line"}},
        // A list item's number comes alone, then the first phrase of the rest.
        {"191 [未読]新しい図書館が開館■4月1日9時20分", {"191 ", "[未読]新しい図書館が", "開館■4月1日9時20分"}},
        {"7 設定メニュー", {"7 ", "設定メニュー"}},
        // Not an item number: a decimal, a number alone, or one too long.
        {"3.5 度の差", {"3.5 度の差"}},
        {"12", {"12"}},
        {"1234567 件の記録", {"1234567 件の記録"}},
        // A number is never cut: not at its group commas, its point or its colon; a list is.
        {"12,500人が参加", {"12,500人が参加"}},
        {"売上高は3.14億円、12:30に発表", {"売上高は", "3.14億円、12:30に発表"}},
        {"手順1,2,3", {"手順1,", "2,3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenJTalkText::chunks(OpenJTalkText::clean(QString::fromUtf8(c.text))), c.expected) << c.text;

    // A long sentence is cut at its commas, not inside a word.
    const QString clause = QStringLiteral("長い節が続きます").repeated(8) + QStringLiteral("、");
    const QStringList cut = OpenJTalkText::chunks(QStringLiteral("始め。") + clause.repeated(3));
    ASSERT_EQ(cut.size(), 4);
    EXPECT_EQ(cut[1], clause);
    EXPECT_EQ(cut[3], clause);

    // Where no pause fits, a long sentence is cut before the number that would be cut.
    const QString number = QStringLiteral("1,234,567.89");
    for (QString chunk : OpenJTalkText::chunks(QStringLiteral("計") + (number + QStringLiteral("円計")).repeated(30))) {
        EXPECT_FALSE(chunk.remove(number).contains(QRegularExpression(QStringLiteral("[0-9,.]")))) << qPrintable(chunk);
    }
    // Nor does a chunk end right after a number, wherever the cut falls: its counter or the rest of
    // it would be read alone (2026|年 "トシ", 1億2000|万円).
    const QRegularExpression endsInNumber(QStringLiteral("[0-9][十百千万億兆]?$"));
    for (int pad = 0; pad < 30; ++pad) {
        const QString sentence = QString(pad, u'計') +
                                 QStringLiteral("2026年12月16日に1億2000万円を計上し").repeated(6) +
                                 QStringLiteral("た");
        for (const QString &chunk : OpenJTalkText::chunks(sentence))
            EXPECT_FALSE(chunk.contains(endsInNumber)) << pad << " " << qPrintable(chunk);
    }
}

// A letter under a pile of combining marks (text a site or a rule file controls) keeps a few of
// them and loses the rest: the normalization that would sort the whole pile took seconds on the key
// path. Natural text, whose letters carry a mark or two, is read as before.
TEST(OpenJTalkText, APileOfCombiningMarksKeepsAFewOnItsLetter)
{
    const QString pile = QStringLiteral("a") + QString(16000, QChar(0x0301)) + QString(16000, QChar(0x0316));
    const QString said = OpenJTalkText::spoken(pile + QStringLiteral("です"));
    EXPECT_TRUE(said.startsWith(QChar(0x00E1))) << qPrintable(said.left(20));
    EXPECT_TRUE(said.endsWith(QStringLiteral("です")));
    EXPECT_LE(said.size(), 1 + KcText::kKeptMarks + 2);
    EXPECT_LE(OpenJTalkText::chunks(said).size(), 1);

    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {u16(u"\u304B\u3099\u3044\u3053\u304F"), u16(u"\u304C\u3044\u3053\u304F")}, // か + voiced mark
        {u16(u"Vie\u0323\u0302t"), u16(u"Vi\u1EC7t")},
        {u16(u"\uFF21\uFF22\uFF23"), QStringLiteral("ABC")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KcText::normalized(c.text), c.expected) << qPrintable(c.text);
}

// No normalization changes a number or runs two into one: a circled, parenthesized or Roman number
// is its value kept apart from a digit beside it, a fraction and a power are read as Japanese writes
// them; full-width and subscript forms that read the same become plain.
TEST(OpenJTalkText, NumbersKeepTheirMeaning)
{
    struct Case {
        const char *text;
        const char *given;
    };
    const Case cases[] = {
        {"手順①②を確認", "手順1 2を確認"},
        {"⑴⑵と⒈、㉑", "1 2と1、21"},
        {"Ⅻ章とⅲ", "12章と3"},
        {"½の確率、1½杯", "2ぶんの1の確率、1と2ぶんの1杯"},
        {"1⁄2", "2ぶんの1"},
        {"10²と10₂", "10の2乗と10 2"},
        {"CO₂と１２３", "シーオーツーと123"},
        // The minus sign between numbers is a hyphen's: a telephone number, a score (said apart).
        {"03−1234−5678、3−2", "03-1234-5678、3、2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenJTalkText::spoken(QString::fromUtf8(c.text)), QString::fromUtf8(c.given)) << c.text;
}

// A letter or a digit a voice can say, by ICU's tables (newer than Qt's).
TEST(OpenJTalkText, SpeechMeansALetterOrADigit)
{
    struct Case {
        const char *name;
        QString text;
        bool speech;
    };
    const Case cases[] = {
        {"a letter after symbols", QStringLiteral("!!あ"), true},
        {"a digit", QStringLiteral("3"), true},
        {"a kanji beyond the BMP with a reading", u16(u"\U00020BEE"), true},
        {"a kanji outside CP932 with no reading in Unihan", u16(u"\U00031350\U00020B9F"), false},
        {"a letter after a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("あ"), true},
        {"a letter of a script newer than Qt's tables", u16(u"\U00011F04"), true},
        {"symbols, punctuation, a long-vowel mark", QStringLiteral("★☆。、!? ー々"), false},
        {"Unicode 15 emoji", QStringLiteral("🩷🫨"), false},
        {"a filler drawn as nothing", u16(u"\u3164\u115F"), false},
        {"nothing", QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenJTalkText::hasSpeech(c.text), c.speech) << c.name;
}

} // namespace

TEST(PcmSilence, KeepsOnlyThePauseAskedForAroundTheSound)
{
    auto pcm = [](int silentBefore, int loud, int silentAfter) {
        QList<qint16> samples(silentBefore, 0);
        samples += QList<qint16>(loud, 8000);
        samples += QList<qint16>(silentAfter, 50);
        return QByteArray(reinterpret_cast<const char *>(samples.constData()), samples.size() * 2);
    };
    // At 1000 samples a second, a millisecond is a sample.
    EXPECT_EQ(PcmSilence::trimmed(pcm(400, 100, 500), 1000, 10, 30), pcm(10, 100, 30));
    EXPECT_EQ(PcmSilence::trimmed(pcm(5, 100, 5), 1000, 10, 30), pcm(5, 100, 5));
    EXPECT_EQ(PcmSilence::trimmed(pcm(400, 0, 500), 1000, 10, 30), pcm(400, 0, 500)) << "no sound: kept";
    EXPECT_EQ(PcmSilence::trimmed(QByteArray(), 1000, 10, 30), QByteArray());
}
