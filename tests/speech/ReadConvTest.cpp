/*
 * Checks ReadConv, which loads /pattern/replacement/ lines from a rule file in the data folder and
 * applies them as regular expressions to texts. parseLine alone decides which lines are rules. The
 * file tests write the file into a TempDataFolder, call InitInstance to load it, then call Convert
 * or reloadIfChanged, which compares the file's modification time. The shipped rule file from
 * TOLVANE_DATA is copied in to check that every rule line compiles and that news-style texts come
 * out as expected.
 */
#include "speech/ReadConv.h"
#include "platform/AnsiCodec.h"
#include "platform/RegExp.h"
#include "platform/TextFile.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

TEST(ReadConvLine, OnlyWellFormedLinesAreRules)
{
    struct Case {
        QString line;
        bool isRule;
        QString pattern;
        QString replacement;
    };
    // A rule starts with a slash at the first column and has exactly three field slashes, where a
    // slash right after a backslash stays inside its field; text after the third slash is a note
    // only if it holds no slash.
    const Case cases[] = {
        {"/a/b/", true, "a", "b"},
        {"/a/b/ a note without slashes", true, "a", "b"},
        {"/a//", true, "a", ""},
        {"/ a / b /", true, " a ", " b "},
        {R"(/km\/h/キロ毎時/)", true, R"(km\/h)", "キロ毎時"},
        {R"(/x/1\/2/)", true, "x", R"(1\/2)"},
        // "\\/" still ends in the pair "\/", so that slash belongs to the pattern.
        {R"(/a\\/b//)", true, R"(a\\/b)", ""},
        {R"(/a\\/b/)", false, {}, {}},
        {" /a/b/", false, {}, {}},
        {"#/a/b/", false, {}, {}},
        {"/a/b", false, {}, {}},
        {"/a/b/c/", false, {}, {}},
        {"/a/b/note/with slash", false, {}, {}},
        {"/", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case &c : cases) {
        QString pattern;
        QString replacement;
        // Pattern and replacement are compared only for lines that parse.
        EXPECT_EQ(ReadConv::parseLine(c.line, &pattern, &replacement), c.isRule) << c.line.toStdString();
        if (c.isRule) {
            EXPECT_EQ(pattern, c.pattern) << c.line.toStdString();
            EXPECT_EQ(replacement, c.replacement) << c.line.toStdString();
        }
    }
}

// Writes the rule file as UTF-8 into a fresh temporary data folder; setDate changes only the
// modification time that reloadIfChanged compares.
class ReadConvFile : public ::testing::Test
{
protected:
    void write(const QString &text) { folder.writeFile(ReadConv::FileName, text.toUtf8()); }
    void setDate(const QDateTime &date)
    {
        QFile file(folder.filePath(ReadConv::FileName));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }

    TempDataFolder folder;
    ReadConv conv;
};

TEST_F(ReadConvFile, RulesApplyInFileOrderToEveryMatch)
{
    write(QStringLiteral("comment line\r\n"
                         "/A/B/ first\n"
                         "/B/C/\r\n"
                         "  /C/X/ indented, not a rule\r\n"
                         "/(/never/ a pattern that does not compile\r\n"
                         R"(/(\d+)km\/h/$1キロ毎時/)"
                         "\r\n"
                         "/ゴミ//\r\n"
                         "/def/xyz/\r\n"));
    conv.InitInstance();
    // The comment and indented lines are not rules, but the pattern that fails to compile still
    // counts among the six.
    EXPECT_EQ(conv.ruleCount(), 6);
    // AAB becomes BBB by the first rule, then CCC by the second, so each rule works on the output
    // of the ones before it.
    EXPECT_EQ(conv.Convert(QStringLiteral("AAB")), QStringLiteral("CCC"));
    // $1 brings back the captured digits, once for each match.
    EXPECT_EQ(conv.Convert(QStringLiteral("時速60km/hと8km/h")), QStringLiteral("時速60キロ毎時と8キロ毎時"));
    EXPECT_EQ(conv.Convert(QStringLiteral("ゴミ箱のゴミ")), QStringLiteral("箱の"));
    EXPECT_EQ(conv.Convert(QStringLiteral("def DEF")), QStringLiteral("xyz DEF")) << "letter case counts";
}

TEST_F(ReadConvFile, ASlashInTheReplacementIsWrittenOut)
{
    write(QStringLiteral(R"(/毎時/\/h/)"));
    conv.InitInstance();
    // The replacement is handed over as written, and a backslash is no escape there.
    EXPECT_EQ(conv.Convert(QStringLiteral("60km毎時")), QStringLiteral(R"(60km\/h)"));
}

TEST_F(ReadConvFile, AFileInTheAnsiCodePageIsRead)
{
    // The file is in the ANSI code page, not UTF-8, yet the full-width parentheses still match.
    folder.writeFile(ReadConv::FileName, AnsiCodec::toAnsi(QStringLiteral("説明\r\n/（株）/株式会社/\r\n")));
    conv.InitInstance();
    EXPECT_EQ(conv.Convert(QStringLiteral("山田（株）")), QStringLiteral("山田株式会社"));
}

TEST_F(ReadConvFile, NoFileMeansNoRules)
{
    conv.InitInstance();
    EXPECT_EQ(conv.ruleCount(), 0);
    EXPECT_EQ(conv.Convert(QStringLiteral("そのまま")), QStringLiteral("そのまま"));

    write(QStringLiteral("/a/b/\r\n"));
    conv.InitInstance();
    ASSERT_EQ(conv.ruleCount(), 1);
    QFile::remove(folder.filePath(ReadConv::FileName));
    conv.InitInstance();
    EXPECT_EQ(conv.ruleCount(), 0) << "each load forgets the rules before";
}

TEST_F(ReadConvFile, ReloadsWhenTheFileDateChangesEitherWay)
{
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    write(QStringLiteral("/a/1/\r\n"));
    setDate(base);
    conv.InitInstance();

    EXPECT_FALSE(conv.reloadIfChanged()) << "the first look only records the date";
    write(QStringLiteral("/a/2/\r\n"));
    // Putting the date back to base hides the rewrite: only the date is compared, not the content.
    setDate(base);
    EXPECT_FALSE(conv.reloadIfChanged());
    EXPECT_EQ(conv.Convert(QStringLiteral("a")), QStringLiteral("1"));

    // A date five seconds later reloads the file, so the replacement 2 applies; the next look,
    // with the date unchanged, reports no change.
    setDate(base.addSecs(5));
    EXPECT_TRUE(conv.reloadIfChanged());
    EXPECT_EQ(conv.Convert(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_FALSE(conv.reloadIfChanged());

    write(QStringLiteral("/a/3/\r\n"));
    setDate(base.addSecs(-60));
    EXPECT_TRUE(conv.reloadIfChanged()) << "an older file counts as a change too";
    EXPECT_EQ(conv.Convert(QStringLiteral("a")), QStringLiteral("3"));

    QFile::remove(folder.filePath(ReadConv::FileName));
    EXPECT_FALSE(conv.reloadIfChanged());
    EXPECT_EQ(conv.Convert(QStringLiteral("a")), QStringLiteral("3")) << "deleting the file keeps the rules";
}

// Copies the shipped rule file into a temporary data folder and loads it before each test.
class ShippedReadConv : public ::testing::Test
{
protected:
    ShippedReadConv()
    {
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(ReadConv::FileName),
                    folder.filePath(ReadConv::FileName));
        conv.InitInstance();
    }
    TempDataFolder folder;
    ReadConv conv;
};

TEST_F(ShippedReadConv, EveryRuleLineIsAWorkingRule)
{
    const std::optional<QStringList> lines = TextFile::readLines(folder.filePath(ReadConv::FileName));
    ASSERT_TRUE(lines);
    int rules = 0;
    for (const QString &line : *lines) {
        // Only lines starting with a slash count; each must parse and compile, and their number
        // must equal the loaded rule count.
        if (!line.startsWith(QLatin1Char('/')))
            continue;
        QString pattern;
        QString replacement;
        ASSERT_TRUE(ReadConv::parseLine(line, &pattern, &replacement)) << line.toStdString();
        RegExp re;
        re.Pattern = pattern;
        EXPECT_TRUE(re.IsValid()) << line.toStdString();
        ++rules;
    }
    EXPECT_EQ(conv.ruleCount(), rules);
    EXPECT_GT(rules, 30);
}

TEST_F(ShippedReadConv, ReadsNewsTextAsExpected)
{
    // Each pair is an input and its expected Convert result, with every shipped rule applied in
    // file order.
    const std::pair<QString, QString> cases[] = {
        {"時速60km/hで走行、最高100km/h", "時速60キロで走行、最高時速100キロ"},
        {"10kmと10ｋｍと10㎞", "10キロメートルと10キロメートルと10キロメートル"},
        {"5mの高さ、5mmの雨、3cmの雪", "5メートルの高さ、5ミリメートルの雨、3センチメートルの雪"},
        {"3kgと500gと20mg", "3キログラムと500グラムと20ミリグラム"},
        {"面積120m2、4㎡", "面積120平方メートル、4平方メートル"},
        {"中心気圧は965hPa", "中心気圧は965ヘクトパスカル"},
        {"最高気温は-5℃、30°C", "最高気温は-5度、30度"},
        {"支持率は25%、２５％", "支持率は25パーセント、２５パーセント"},
        {"1,000,000円", "1000000円"},
        {"１２，５００人と１，２３４，５６７円", "１２５００人と１２３４５６７円"},
        {"$1,200と¥500", "1200ドルと500円"},
        // An amount's scale word goes before the currency's name, to be read in 億 and 万.
        {"$1.5bnと€200m、＄５ ｂｉｌｌｉｏｎ", "1.5bnドルと200mユーロ、５ ｂｉｌｌｉｏｎドル"},
        {"98℉、98°F", "華氏98度、華氏98度"},
        // The yen sign in all its forms, also the backslash a Shift_JIS page shows as one.
        {"¥100と￥1,000と\\2,500と\\ 3", "100円と1000円と2500円と\\ 3"},
        {"3～5日", "3から5日"},
        {"5日(月)と6日（祝）", "5日、月曜日と6日、祝日"},
        {"トヨタ自動車(株)と㈲山田", "トヨタ自動車株式会社と有限会社山田"},
        {"巨人vs阪神", "巨人対阪神"},
        {"〒100-0001", "郵便番号100-0001"},
        {"第Ⅱ期、Ⅳ号", "第2期、4号"},
        {"No.1の選手", "ナンバー1の選手"},
        // Left alone: letters without a number before them, units followed by letters, other words.
        {"NHKのニュース", "NHKのニュース"},
        {"5G回線とGW", "5G回線とGW"},
        {"3minとiPhone15", "3minとiPhone15"},
        {"1,2,3", "1,2,3"},
        {"12:30", "12:30"},
        {"mとkm", "mとkm"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(conv.Convert(in), out) << in.toStdString();
}

} // namespace
