#include "plugins/kit/PluginClock.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/kit/PluginText.h"
#include "plugins/kit/ReplaceRules.h"
#include "plugins/kit/ReuseWindow.h"
#include "plugins/kit/SortType.h"

#include <gtest/gtest.h>

namespace {

struct ClockGuard {
    ~ClockGuard() { PluginClock::reset(); }
};

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second));
}

TEST(ReuseWindow, CountsMinuteBoundariesPassed)
{
    ClockGuard guard;
    struct Case {
        QDateTime now;
        bool fresh;
    };
    const Case cases[] = {
        {at(10, 0, 59), true}, {at(10, 5, 59), true},
        {at(10, 6, 0), false}, {at(9, 59, 0), true}, // a stamp in the future
        {at(11, 0, 0), false},
    };
    for (const Case &c : cases) {
        PluginClock::set(at(10, 0, 59));
        ReuseWindow window(ReuseWindow::Unit::Minute, 5);
        window.stamp();
        PluginClock::set(c.now);
        EXPECT_EQ(window.isFresh(), c.fresh) << c.now.toString().toStdString();
    }
}

TEST(ReuseWindow, CountsHourBoundariesAndNeedsAStamp)
{
    ClockGuard guard;
    ReuseWindow window(ReuseWindow::Unit::Hour, 1);
    EXPECT_FALSE(window.isFresh());

    PluginClock::set(at(10, 59, 0));
    window.stamp();
    PluginClock::set(at(11, 59, 59));
    EXPECT_TRUE(window.isFresh());
    PluginClock::set(at(12, 0, 0));
    EXPECT_FALSE(window.isFresh());

    PluginClock::set(at(10, 0, 0));
    window.stamp();
    PluginClock::set(at(11, 59, 59));
    EXPECT_TRUE(window.isFresh());
    window.clear();
    EXPECT_FALSE(window.isFresh());
}

TEST(ReuseWindow, StandsStillUntilTheClockMoves)
{
    ClockGuard guard;
    PluginClock::set(at(8, 0, 0));
    ReuseWindow window;
    window.stamp();
    PluginClock::advance(5 * 60 * 1000);
    EXPECT_TRUE(window.isFresh());
    PluginClock::advance(60 * 1000);
    EXPECT_FALSE(window.isFresh());
    EXPECT_EQ(window.madeAt(), at(8, 0, 0));
}

struct Headline {
    QString title;
    int article;
};

QStringList titles(const QList<Headline> &items)
{
    QStringList out;
    for (const Headline &h : items)
        out.append(h.title + QString::number(h.article));
    return out;
}

TEST(SortType, OrdersWholeItemsByType)
{
    const QList<Headline> page{{"beta", 1}, {"abc", 2}, {"ABD", 3}};
    struct Case {
        const char *type;
        QStringList expected;
    };
    const Case cases[] = {
        {"1", {"ABD3", "abc2", "beta1"}}, {"2", {"abc2", "ABD3", "beta1"}},  {"3", {"beta1", "ABD3", "abc2"}},
        {"0", {"beta1", "abc2", "ABD3"}}, {" 2", {"beta1", "abc2", "ABD3"}},
    };
    for (const Case &c : cases) {
        QList<Headline> items = page;
        SortType::apply(items, QString::fromLatin1(c.type), [](const Headline &h) { return h.title; });
        EXPECT_EQ(titles(items), c.expected) << c.type;
    }
}

TEST(SortType, IgnoresLetterCaseAndLeavesOneItemAlone)
{
    EXPECT_EQ(SortType::compareTitles(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_LT(SortType::compareTitles(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
    QList<Headline> one{{"x", 1}};
    SortType::apply(one, QStringLiteral("1"), [](const Headline &h) { return h.title; });
    EXPECT_EQ(titles(one), QStringList{"x1"});
}

TEST(PluginText, FallbackEndsWithTheUrl)
{
    EXPECT_EQ(
        PluginText::fallback(PluginText::Fallback::Short, QStringLiteral("http://127.0.0.1/a")),
        QStringLiteral("\r\n記事本文のデータが取得できませんでした。サイトのページ構成が変化した可能性があります。"
                       "\r\n\r\n記事本文のURLはこちらです：http://127.0.0.1/a"));
    const QString longer = PluginText::fallback(PluginText::Fallback::Long, QStringLiteral("u"));
    EXPECT_TRUE(
        longer.contains(QStringLiteral("新聞社系ニュースの場合は新聞休刊日が原因である場合があります。\r\n\r\n")));
    EXPECT_TRUE(longer.endsWith(QStringLiteral("こちらです：u")));
}

TEST(PluginText, CategoryNamesBecomeFileNames)
{
    EXPECT_EQ(PluginText::cleanCategoryName(QStringLiteral(R"(a\b/c:d*e?f"g<h>i|j,k)")),
              QStringLiteral("a_b_c_d_e_f_g_h_i_j_k"));
    EXPECT_EQ(PluginText::cleanCategoryName(QStringLiteral("国内 ニュース.x")), QStringLiteral("国内 ニュース.x"));
}

TEST(PluginMessages, GoToTheInstalledHandler)
{
    QStringList seen;
    PluginMessages::setHandler([&](const QString &title, const QString &text) { seen << title + ": " + text; });
    PluginMessages::show(QStringLiteral("文法エラー"));
    PluginMessages::setHandler({});
    PluginMessages::show(QStringLiteral("to the log"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("Tidewell: 文法エラー")});
}

// Rules that each copy the whole text twice over feed one another: the text grows by the bound of
// one replacement at most, not by one bound a rule, and the article is said to be incomplete.
TEST(ReplaceRules, AChainGrowsTheTextByOneBoundAtMost)
{
    const QString page(100000, QLatin1Char('y'));
    RegExp re;
    MatchBudget budget;
    const QString text = applyReplaceRules(
        page, re, budget, 7, [](qint32) { return QStringLiteral("^"); }, [](qint32) { return QStringLiteral("$'$'"); });
    EXPECT_GT(text.size(), RegExp::kMaxReplaceGrowth);
    EXPECT_LE(text.size(), page.size() + RegExp::kMaxReplaceGrowth);
    EXPECT_TRUE(budget.incomplete());
    EXPECT_FALSE(budget.stopped());
}

} // namespace
