#include "speech/CharacterNames.h"
#include "speech/CShosaiYomi.h"

#include <gtest/gtest.h>

namespace {

// Each character of a line with nothing to say is named: the dictionary's name for a symbol, the
// Unicode name in katakana for an emoji, what a mark standing alone is; runs counted, and a long
// line said no further than its first names.
TEST(CharacterNames, ALineOfNothingToSayIsSaidAsTheNamesOfItsCharacters)
{
    CShosaiYomi dictionary;
    ASSERT_TRUE(dictionary.InitInstance(QStringLiteral(TOLVANE_DATA)));
    QString manyFaces;
    for (char32_t c = 0x1F600; c < 0x1F600 + CharacterNames::kMostNames + 5; ++c)
        manyFaces += QString::fromUcs4(&c, 1);
    struct Case {
        const char *name;
        QString text;
        QString said;
    };
    const Case cases[] = {
        {"symbols the dictionary names", QStringLiteral("★☆→※"),
         QStringLiteral("クロボシ、シロボシ、ミギヤジルシ、コメジルシ")},
        {"a run of four or more counted", QStringLiteral("★★★★★"), QStringLiteral("クロボシが5個")},
        {"runs of two and three said again", QStringLiteral("★★ ☆☆☆"),
         QStringLiteral("クロボシ、クロボシ、シロボシ、シロボシ、シロボシ")},
        {"marks with no letter before them", QString(200, QChar(0x0301)), QStringLiteral("結合文字が200個")},
        {"marks on a symbol belong to it", QStringLiteral("★\u0301\u0316"), QStringLiteral("クロボシ")},
        {"a long-vowel mark and a full stop", QStringLiteral("ー。ー。"),
         QStringLiteral("チョーオン、クテン、チョーオン、クテン")},
        {"emoji by their Unicode names", QStringLiteral("😀🎉"), QStringLiteral("グリニングフェース、パーティーポパー")},
        {"a skin tone and a presentation selector belong to their emoji", QStringLiteral("👍🏻👍\uFE0F"),
         QStringLiteral("サムズアップサイン、サムズアップサイン")},
        {"a flag is its country's letters", QStringLiteral("🇯🇵"), QStringLiteral("J、P")},
        {"invisible characters say nothing", QStringLiteral("\u200B\u200D \t"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterNames::named(c.text, dictionary), c.said);
    }
    // Twice over: a face seen again past the names said is counted with the rest, not with its name.
    const QString said = CharacterNames::named(manyFaces.repeated(2), dictionary);
    EXPECT_EQ(said.count(QStringLiteral("、")), CharacterNames::kMostNames) << qPrintable(said);
    EXPECT_TRUE(said.endsWith(QStringLiteral("ほか40個"))) << qPrintable(said);
}

} // namespace
