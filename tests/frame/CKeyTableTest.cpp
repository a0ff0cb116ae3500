#include "frame/CKeyTable.h"

#include <gtest/gtest.h>

namespace {

class KeyTable : public ::testing::Test
{
protected:
    void SetUp() override { table.InitInstance(); }
    CKeyTable table;
};

TEST_F(KeyTable, HoldsTheNamedKeysInOrder)
{
    // 4 modifier names + 26 letters + 12 function keys + 10 digits = 52.
    ASSERT_EQ(table.count(), 52);
    QList<qint32> codes;
    QStringList names;
    for (qint32 code : {17, 16, 18, 19})
        codes << code;
    names << QStringLiteral("CTRL") << QStringLiteral("SHIFT") << QStringLiteral("ALT") << QStringLiteral("PAUSE");
    for (qint32 code = 65; code <= 90; ++code) {
        codes << code;
        names << QString(QChar(code));
    }
    for (qint32 code = 112; code <= 123; ++code) {
        codes << code;
        // The name comes from the code minus 111: 112 gives F1 and 123 gives F12.
        names << QStringLiteral("F%1").arg(code - 111);
    }
    for (qint32 code = 48; code <= 57; ++code) {
        codes << code;
        names << QString(QChar(code));
    }
    qint16 num = 0;
    QList<qint32> got;
    ASSERT_TRUE(table.Get_VtKeys(names.join(QLatin1Char('+')), num, got));
    EXPECT_EQ(num, 52);
    EXPECT_EQ(got, codes);
    // Turning the 52 codes back into names gives the same joined string, so names and codes
    // round-trip in table order.
    EXPECT_EQ(table.Get_Commands(num, got), names.join(QLatin1Char('+')));
}

TEST_F(KeyTable, NamesAndCodes)
{
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("ctrl")), 17);
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("f12")), 123);
    EXPECT_EQ(table.Get_VtKey(QStringLiteral("ESC")), 0);
    EXPECT_EQ(table.Get_VtKey(QString()), 0);
    EXPECT_EQ(table.Get_Command(81), QStringLiteral("Q"));
    EXPECT_EQ(table.Get_Command(200), QString());
    EXPECT_EQ(table.Get_Commands2(true, false, true, 81), QStringLiteral("CTRL+ALT+Q"));
    EXPECT_EQ(table.Get_Commands2(true, true, true, 112), QStringLiteral("CTRL+SHIFT+ALT+F1"));
    EXPECT_EQ(table.Get_Commands2(false, false, false, 200), QStringLiteral("??"));
    EXPECT_EQ(table.Get_Commands(3, {17, 200, 65}), QStringLiteral("CTRL+??+A"));
    EXPECT_EQ(table.Get_Commands(0, {17}), QString());
    // Codes past the end of the list count as unknown.
    EXPECT_EQ(table.Get_Commands(2, {17}), QStringLiteral("CTRL+??"));
}

TEST_F(KeyTable, SplitsCombinationsAddingToWhatIsThere)
{
    qint16 num = 0;
    QList<qint32> codes;
    EXPECT_TRUE(table.Get_VtKeys(QStringLiteral("CTRL+Q"), num, codes));
    EXPECT_EQ(num, 2);
    EXPECT_EQ(codes, (QList<qint32>{17, 81}));

    EXPECT_TRUE(table.Get_VtKeys(QStringLiteral("shift"), num, codes));
    EXPECT_EQ(codes, (QList<qint32>{17, 81, 16}));

    // An unknown name stops the split; the codes before it stay.
    EXPECT_FALSE(table.Get_VtKeys(QStringLiteral("ALT+ESC+A"), num, codes));
    // The count only grows: 3 + 1 for ALT, which was added before ESC failed.
    EXPECT_EQ(num, 4);
    EXPECT_EQ(codes, (QList<qint32>{17, 81, 16, 18}));

    EXPECT_FALSE(table.Get_VtKeys(QString(), num, codes));
    // CTRL is added before the empty name after "+" fails, so the count reaches 5.
    EXPECT_FALSE(table.Get_VtKeys(QStringLiteral("CTRL+"), num, codes));
    EXPECT_EQ(num, 5);
}

} // namespace
