#include "platform/AnsiCodec.h"
#include "speech/CShosaiYomi.h"
#include "support/ShippedTable.h"

#include <gtest/gtest.h>

namespace {

// The character at JIS X 0208 row `row`, cell `cell`, through its Shift_JIS code; empty when CP932
// has none there.
QString jisCharacter(int row, int cell)
{
    const int lead = (row - 1) / 2 + (row <= 62 ? 0x81 : 0xC1);
    int trail = (row % 2) ? cell + 0x3F : cell + 0x9E;
    if ((row % 2) && trail >= 0x7F)
        ++trail;
    QByteArray bytes;
    bytes.append(char(lead)).append(char(trail));
    const QString ch = AnsiCodec::fromAnsi(bytes);
    return (ch.size() == 1 && ch != QLatin1String("?") && AnsiCodec::toAnsi(ch) == bytes) ? ch : QString();
}

class ShippedDictionaries : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        yomi = new CShosaiYomi;
        complete = yomi->InitInstance(QStringLiteral(TOLVANE_DATA));
    }
    static void TearDownTestSuite() { delete yomi; }

    // True when `ch` has an entry of its own, not the fallback that reads it as itself.
    static bool known(const QString &ch) { return yomi->Get_ShosaiYomi(ch, false, true, false) != ch; }

    static inline CShosaiYomi *yomi = nullptr;
    static inline bool complete = false;
};

TEST_F(ShippedDictionaries, LoadWholeUnderTheCap)
{
    EXPECT_TRUE(complete) << yomi->loadLog().join('\n').toStdString();
    EXPECT_GT(yomi->entryCount(), 3 + 6355);
    EXPECT_LE(yomi->entryCount(), CShosaiYomi::MaxEntries);
}

TEST_F(ShippedDictionaries, EveryJisCharacterAndPrintableByteHasAReading)
{
    int kanji = 0;
    QStringList missing;
    for (int row = 1; row <= 84; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            const QString ch = jisCharacter(row, cell);
            if (ch.isEmpty())
                continue;
            if (row >= 16)
                ++kanji;
            if (!known(ch))
                missing.append(ch);
        }
    }
    // The NEC row 13 symbols.
    for (int trail = 0x40; trail <= 0x9C; ++trail) {
        const QString ch = AnsiCodec::fromAnsi(QByteArray("\x87") + char(trail));
        if (ch.size() == 1 && ch != QLatin1String("?") && !known(ch))
            missing.append(ch);
    }
    EXPECT_EQ(kanji, 6355);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();

    for (int code = 0x20; code <= 0x7E; ++code)
        EXPECT_FALSE(yomi->Get_AsciiYomi(code, false, false).isEmpty()) << code;
    for (int code = 0xA1; code <= 0xDF; ++code)
        EXPECT_FALSE(yomi->Get_AsciiYomi(code, false, false).isEmpty()) << code;
    // A wave dash from a Linux input method and the full-width tilde are one key.
    EXPECT_TRUE(known(QStringLiteral("〜")));
    EXPECT_EQ(yomi->Get_ShosaiYomi(QStringLiteral("〜"), false, false, false),
              yomi->Get_ShosaiYomi(QStringLiteral("～"), false, false, false));
    EXPECT_EQ(yomi->Get_ShosaiYomi(QStringLiteral("山"), false, false, false), QStringLiteral("ヤマノサン|"));
    EXPECT_EQ(yomi->Get_ShosaiYomi(QStringLiteral("ん"), false, false, false), QStringLiteral("ﾋﾗｶﾞﾅｵｼﾏｲﾉﾝ|"));
}

// The generated tables are what their scripts make from the Debian packages they name.
TEST(ShippedTables, AreWhatTheirScriptsMake)
{
    const ShippedTable tables[] = {
        {"make_tankan.py", "/usr/share/unicode/Unihan_Readings.txt.bz2", "tankan95.txt"},
        {"make_character_names.py", "/usr/share/unicode/cldr/common/annotations/ja.xml", "character-names.txt"},
    };
    QStringList missing;
    for (const ShippedTable &t : tables) {
        QString why;
        EXPECT_EQ(t.differs(&why), QString()) << t.file;
        if (!why.isEmpty())
            missing.append(why);
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing.join(QStringLiteral(", "))) << " is not installed";
}

} // namespace
