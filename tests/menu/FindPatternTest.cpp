#include "menu/FindPattern.h"
#include "core/MigemoDict.h"
#include "platform/RegExp.h"

#include <gtest/gtest.h>

namespace {

bool matches(const QString &pattern, const QString &text)
{
    RegExp re;
    re.Pattern = pattern;
    re.IgnoreCase = true;
    return re.Test(text);
}

TEST(FindPattern, ALiteralPatternMatchesTheTextItself)
{
    EXPECT_EQ(FindPattern::literal(QStringLiteral("a.b(c)[d]{e}\\f|g+h?i/j$k^l*m")),
              QStringLiteral("a\\.b\\(c\\)\\[d\\]\\{e\\}\\\\f\\|g\\+h\\?i\\/j\\$k\\^l\\*m"));
    struct Case {
        QString search;
        QString text;
        bool found;
    };
    for (const Case &c : {Case{"a.b", "xA.By", true}, Case{"a.b", "axb", false}, Case{"c++", "cc", false},
                          Case{"c++", "C++", true}, Case{"(1)", "(1)", true}, Case{"$5", "$5", true}})
        EXPECT_EQ(matches(FindPattern::make(c.search, nullptr, false), c.text), c.found) << c.search.toStdString();
}

TEST(FindPattern, OnlyPlainRomajiGoesToMigemo)
{
    struct Case {
        QString text;
        bool migemo;
    };
    for (const Case &c : {Case{"toukyou", true}, Case{"Tokyo 2", true}, Case{"東京", false}, Case{"ｔｏｋｙｏ", false},
                          Case{"ｶﾞ", true}, Case{"é", false}, Case{"c++", false}, Case{"a.b", false}, Case{"", false},
                          Case{QString(65, u'a'), false}})
        EXPECT_EQ(FindPattern::suitsMigemo(c.text), c.migemo) << c.text.toStdString();
}

TEST(FindPattern, MigemoAnswersAreUsedWhenTheyCompile)
{
    const MigemoDict dict(MigemoDict::SystemDictionary);
    ASSERT_TRUE(dict.isEnabled());
    const QString kigou = FindPattern::make(QStringLiteral("kigou"), &dict, true);
    EXPECT_TRUE(matches(kigou, QStringLiteral("記号の研究")));
    EXPECT_FALSE(kigou.contains(QStringLiteral("|:-)")));
    // Not trusted when the test query failed at start.
    EXPECT_EQ(FindPattern::make(QStringLiteral("kigou"), &dict, false), QStringLiteral("kigou"));
}

TEST(FindPattern, LoneSurrogatesAreReplaced)
{
    const QString pair = QString::fromUcs4(U"𠮷");
    EXPECT_EQ(FindPattern::withoutLoneSurrogates(pair + QStringLiteral("a")), pair + QStringLiteral("a"));
    EXPECT_EQ(FindPattern::withoutLoneSurrogates(QString(QChar(0xD842)) + QStringLiteral("a") + QChar(0xDFB7)),
              QStringLiteral("\uFFFDa\uFFFD"));
}

} // namespace
