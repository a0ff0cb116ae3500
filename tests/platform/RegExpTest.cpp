#include "platform/RegExp.h"

#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "platform/EngineStop.h"
#include "platform/ScanNotice.h"

#include <QTimer>

#include <functional>

#include <malloc.h>

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
    const char16_t *pattern;
    bool global;
    bool ignoreCase;
    const char16_t *text;
    const char16_t *replacement;
    const char16_t *expected;
};

void PrintTo(const ReplaceCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.pattern).toStdString() << " on " << QString::fromUtf16(c.text).toStdString();
}

class RegExpReplace : public ::testing::TestWithParam<ReplaceCase>
{
};

// Under a page's work budget a pattern finds exactly what it finds without one, whether the
// search runs on the caller's thread or, its slice of time there over, on a thread of its own.
enum class Way { Plain, Budget, OffThread };

const char *nameOf(Way way)
{
    return way == Way::Plain ? "plain" : way == Way::Budget ? "under a budget" : "off the caller's thread";
}

// A budget for `re` as `way` says; none for Plain.
class WayBudget
{
public:
    WayBudget(Way way, RegExp &re)
        : m_budget(way == Way::Plain ? std::initializer_list<RegExp *>{} : std::initializer_list<RegExp *>{&re})
    {
        EngineStop::setSliceForTesting(way == Way::OffThread ? 0 : -1);
    }
    ~WayBudget() { EngineStop::setSliceForTesting(-1); }
    const PageBudget &budget() const { return m_budget; }

private:
    PageBudget m_budget;
};

TEST_P(RegExpReplace, BehavesLikeTheScriptObject)
{
    const ReplaceCase &c = GetParam();
    for (const Way way : {Way::Plain, Way::Budget, Way::OffThread}) {
        RegExp re;
        re.Pattern = QString::fromUtf16(c.pattern);
        re.Global = c.global;
        re.IgnoreCase = c.ignoreCase;
        const WayBudget budget(way, re);
        EXPECT_EQ(re.Replace(QString::fromUtf16(c.text), QString::fromUtf16(c.replacement)),
                  QString::fromUtf16(c.expected))
            << nameOf(way);
        EXPECT_FALSE(budget.budget().incomplete());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegExpReplace,
    ::testing::Values(
        // First match only against every match.
        ReplaceCase{u"a", false, false, u"banana", u"o", u"bonana"},
        ReplaceCase{u"a", true, false, u"banana", u"o", u"bonono"},
        ReplaceCase{u"A", true, true, u"bAnana", u"o", u"bonono"},
        ReplaceCase{u"A", true, false, u"banana", u"o", u"banana"},
        // $& is the match, $$ a dollar sign, $` and $' the text around the match.
        ReplaceCase{u"n", false, false, u"ant", u"[$&]", u"a[n]t"},
        ReplaceCase{u"n", false, false, u"ant", u"$$", u"a$t"},
        ReplaceCase{u"n", false, false, u"ant", u"<$`|$'>", u"a<a|t>t"},
        // $10 is group 10 when there are ten groups, else group 1 followed by "0".
        ReplaceCase{u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", false, false, u"abcdefghij", u"$10$9", u"ji"},
        ReplaceCase{u"(a)(b)", false, false, u"ab", u"$10", u"a0"},
        ReplaceCase{u"(a)", false, false, u"a", u"$2$0", u"$2$0"},
        ReplaceCase{u"(a)|(b)", true, false, u"ab", u"[$2]", u"[][b]"},
        // "$" matches only at the very end, not before a final line break; inside a class it is literal.
        ReplaceCase{u"x$", false, false, u"x\n", u"y", u"x\n"}, ReplaceCase{u"x$", false, false, u"ax", u"y", u"ay"},
        ReplaceCase{u"[$]", true, false, u"a$b", u"-", u"a-b"}, ReplaceCase{u"\\$", true, false, u"a$b", u"-", u"a-b"},
        // \uXXXX names a character, also inside a class.
        ReplaceCase{u"\\u3000", true, false, u"a\u3000b", u" ", u"a b"},
        ReplaceCase{u"[\\u3041-\\u3093]+", true, false, u"漢字かな漢字", u"*", u"漢字*漢字"},
        // Empty matches advance one character at a time.
        ReplaceCase{u"x*", true, false, u"ab", u"-", u"-a-b-"},
        // A lone surrogate in the text does not stop matching and is kept as it was.
        ReplaceCase{u"b", true, false,
                    u"a\xD800"
                    "b",
                    u"c",
                    u"a\xD800"
                    "c"},
        ReplaceCase{u"b", true, false,
                    u"\U0001F600aaaaaa\xDC00"
                    "b",
                    u"c",
                    u"\U0001F600aaaaaa\xDC00"
                    "c"},
        // Alternatives, leading engine settings and a comment to the end all keep their meaning.
        ReplaceCase{u"a|b", true, false, u"abc", u"-", u"--c"},
        ReplaceCase{u"(*LIMIT_MATCH=1000)a|b", true, false, u"abc", u"-", u"--c"},
        ReplaceCase{u"(?x) a | b # two letters", true, false, u"abc", u"-", u"--c"},
        // A backtracking verb at the start is part of the first alternative only.
        ReplaceCase{u"(*F)x|y", true, false, u"xy", u"-", u"x-"},
        // Groups, backtracking, references, atomic groups and verbs.
        ReplaceCase{u"(a+)+b", true, false, u"aaab aa", u"-", u"- aa"},
        ReplaceCase{u"(\\w+) \\1", true, false, u"the the cat", u"-", u"- cat"},
        ReplaceCase{u"(?:.*?x){2}", true, false, u"axbxcx", u"-", u"-cx"},
        ReplaceCase{u"(?>a+)b|a+c", true, false, u"aac aab", u"-", u"- -"},
        ReplaceCase{u"a(*COMMIT)b|ac", true, false, u"ac ab", u"-", u"ac ab"},
        ReplaceCase{u"(?<=(a|b))c+", true, false, u"acc bc cc", u"[$1]", u"a[a] b[b] cc"},
        ReplaceCase{u"(?i)(x)(?(1)y|z)", true, false, u"xyXYz", u"-", u"--z"},
        // \G ties each match to where the one before ended.
        ReplaceCase{u"\\Ga", true, false, u"aab", u"-", u"--b"},
        // Matches far apart on a long text, and an empty match next to a surrogate pair.
        ReplaceCase{u"z", true, false, u"z\U0001F600z", u"-", u"-\U0001F600-"},
        ReplaceCase{u"(?=z)", true, false, u"\U0001F600z", u"-", u"\U0001F600-z"},
        // A pattern that does not compile leaves the text alone.
        ReplaceCase{u"(unclosed", true, false, u"(unclosed", u"x", u"(unclosed"}));

TEST(RegExp, ExecuteReportsPositionsAndSubMatches)
{
    RegExp re;
    re.Pattern = QStringLiteral("(\\d+)(x)?");
    re.Global = true;
    const QList<RegExpMatch> found = re.Execute(QStringLiteral("日12x 345"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].FirstIndex, 1);
    EXPECT_EQ(found[0].Length, 3);
    EXPECT_EQ(found[0].Value, QStringLiteral("12x"));
    EXPECT_EQ(found[0].SubMatches, (QStringList{"12", "x"}));
    EXPECT_EQ(found[1].FirstIndex, 5);
    EXPECT_EQ(found[1].SubMatches, (QStringList{"345", ""}));

    re.Global = false;
    EXPECT_EQ(re.Execute(QStringLiteral("1 2")).size(), 1);
}

TEST(RegExp, TestAndValidity)
{
    RegExp re;
    re.Pattern = QStringLiteral("^abc$");
    EXPECT_TRUE(re.IsValid());
    EXPECT_TRUE(re.Test(QStringLiteral("abc")));
    EXPECT_FALSE(re.Test(QStringLiteral("abc\n")));
    EXPECT_FALSE(re.Test(QStringLiteral("ABC")));
    re.IgnoreCase = true;
    EXPECT_TRUE(re.Test(QStringLiteral("ABC")));

    re.Pattern = QStringLiteral("a(");
    EXPECT_FALSE(re.IsValid());
    EXPECT_FALSE(re.Test(QStringLiteral("a(")));
    EXPECT_TRUE(re.Execute(QStringLiteral("a(")).isEmpty());
}

} // namespace

// A limit stops a global search early, in order, and without one every match comes.
TEST(RegExpExecuteLimit, StopsAfterTheFirstMatches)
{
    RegExp re;
    re.Pattern = QStringLiteral("(.)");
    re.Global = true;
    const QString text = QString(200000, QLatin1Char('a')) + QStringLiteral("xyz");
    const QList<RegExpMatch> first = re.Execute(text, 3);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[2].FirstIndex, 2);
    EXPECT_EQ(re.Execute(QStringLiteral("xyz"), 10).size(), 3);
    EXPECT_EQ(re.Execute(text).size(), text.size());
    re.Global = false;
    EXPECT_EQ(re.Execute(text, 5).size(), 1);
}

namespace {

// "x1", then runs of "a" that a nested quantifier tries in every way from every place, then "x2".
QString backtrackingPage()
{
    QString runs;
    for (int i = 0; i < 5000; ++i)
        runs += QString(20, QLatin1Char('a')) + QLatin1Char('c');
    return QStringLiteral("x1 ") + runs + QStringLiteral(" x2");
}

class RegExpBudget : public ::testing::Test
{
protected:
    void SetUp() override { Clock::set(QDateTime(QDate(2024, 6, 1), QTime(9, 0))); }
    void TearDown() override { Clock::reset(); }

    // The two ways a page's work ends: its time is spent, or the user stops it.
    inline static const std::function<void()> kEnds[] = {[] { Clock::advance(RegExp::kPageBudgetMs); },
                                                         [] { DownloadCancel::request(); }};
};

// The whole search over a page is bounded, not only one try: it ends when the time is spent or the
// user stops, with what was found before, and the events that do either run while it works.
TEST_F(RegExpBudget, EndsABacktrackingSearchWithWhatItFound)
{
    const QString page = backtrackingPage();
    for (const auto &end : kEnds) {
        RegExp re;
        re.Pattern = QStringLiteral("x\\d|(a+)+b");
        re.Global = true;
        re.startBudget(RegExp::kPageBudgetMs);
        QTimer::singleShot(0, end);
        const QList<RegExpMatch> found = re.Execute(page);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].Value, QStringLiteral("x1"));
        EXPECT_TRUE(re.cutShort());
        // The rest of the page under the same budget gives nothing more, and at once.
        EXPECT_FALSE(re.Test(QStringLiteral("x2")));
        EXPECT_EQ(re.Replace(QStringLiteral("x2"), QStringLiteral("y")), QStringLiteral("x2"));
        re.endBudget();
        EXPECT_TRUE(re.Test(QStringLiteral("x2")));
        EXPECT_FALSE(re.cutShort());
    }
}

TEST_F(RegExpBudget, AReplaceCutShortKeepsTheRestAsItWas)
{
    RegExp re;
    re.Pattern = QStringLiteral("x\\d|(a+)+b");
    re.Global = true;
    re.startBudget(RegExp::kPageBudgetMs);
    QTimer::singleShot(0, [] { DownloadCancel::request(); });
    const QString page = backtrackingPage();
    const QString replaced = re.Replace(page, QStringLiteral("y"));
    EXPECT_TRUE(replaced.startsWith(QStringLiteral("y aaaa")));
    EXPECT_TRUE(replaced.endsWith(QStringLiteral(" x2")));
    EXPECT_EQ(replaced.size(), page.size() - 1);
}

// An ordinary search under a budget finds everything and is not cut short.
TEST_F(RegExpBudget, AnOrdinarySearchIsUntouched)
{
    RegExp re;
    re.Pattern = QStringLiteral("<br>");
    re.Global = true;
    re.startBudget(RegExp::kPageBudgetMs);
    QString page;
    for (int i = 0; i < 100000; ++i)
        page += QStringLiteral("<br>x");
    const QString replaced = re.Replace(page, QStringLiteral("\\n"));
    EXPECT_EQ(replaced.size(), 300000);
    EXPECT_EQ(replaced.count(QStringLiteral("\\nx")), 100000);
    EXPECT_FALSE(re.cutShort());
}

// $' copies the rest of the text for every match: the result stops growing well short of the
// square of the text.
TEST(RegExpReplaceGrowth, StopsAtTheBound)
{
    RegExp re;
    re.Pattern = QStringLiteral("a");
    re.Global = true;
    const QString text(100000, QLatin1Char('a'));
    const QString replaced = re.Replace(text, QStringLiteral("$'"));
    EXPECT_GT(replaced.size(), RegExp::kMaxReplaceGrowth);
    EXPECT_LE(replaced.size(), RegExp::kMaxReplaceGrowth + 3 * text.size());
    EXPECT_TRUE(replaced.endsWith(QStringLiteral("aaaa")));
}

// Long spans, verbs that decide where the next try starts, groups that take no part, and a search
// of millions of matches that moves off the caller's thread part-way: each way finds what the
// plain search finds, and the page is not said to be incomplete.
TEST(RegExpWays, FindWhatAPlainSearchFinds)
{
    struct LongCase {
        const char *what;
        QString pattern;
        QString text;
        QString expected; // the text with every match replaced by "[$&|$1]"; empty: not checked
    };
    QList<LongCase> cases;
    const QString span(6000000, QLatin1Char('x'));
    cases.append(
        {"a link text of 6,000,000 characters", QStringLiteral("<a href=\"([^\"]+)\">([\\s\\S]*?)</a>"),
         QStringLiteral("<a href=\"1\">one</a><a href=\"2\">") + span + QStringLiteral("</a><a href=\"3\">3</a>"),
         QStringLiteral("[<a href=\"1\">one</a>|1][<a href=\"2\">") + span +
             QStringLiteral("</a>|2][<a href=\"3\">3</a>|3]")});
    const QString body = QStringLiteral("<h2>t</h2>\n<div class=\"text\">") + QString(5000000, QLatin1Char('y')) +
                         QStringLiteral("</div>");
    cases.append({"an inline article of 5,000,000 characters",
                  QStringLiteral("<h2>([^<]+)</h2>\\s*<div class=\"text\">([\\s\\S]*?)</div>"), body,
                  QStringLiteral("[") + body + QStringLiteral("|t]")});
    // The JIT keeps the group as an earlier start position left it, where it took no part.
    cases.append({"a group repeated possessively", QStringLiteral("(a+)*+b"), QString(65, QLatin1Char('a')) + "\nb",
                  QString(65, QLatin1Char('a')) + "\n[b|]"});
    // A try that passes (*COMMIT) and fails ends the search; (*SKIP) moves the next try past it.
    for (int at = 0; at < 140; at += 3) {
        const QString filler(at, QLatin1Char('y'));
        cases.append(
            {"(*COMMIT)", QStringLiteral("a(*COMMIT)b"), filler + "ac" + filler + "ab", filler + "ac" + filler + "ab"});
        cases.append(
            {"(*SKIP)", QStringLiteral("xa+(*SKIP)b|a+c"), filler + "xaaac" + filler, filler + "xaaac" + filler});
    }
    QString many;
    for (int i = 0; many.size() < 2000000; ++i)
        many += i % 5 == 0 ? QStringLiteral("\U0001F600b") : QStringLiteral("ab");
    cases.append({"empty matches and pairs, millions of them", QStringLiteral("(?=b)|(a)"), many, QString()});

    for (const LongCase &c : cases) {
        QString plain;
        for (const Way way : {Way::Plain, Way::Budget, Way::OffThread}) {
            RegExp re;
            re.Pattern = c.pattern;
            re.Global = true;
            const WayBudget budget(way, re);
            const QString replaced = re.Replace(c.text, QStringLiteral("[$&|$1]"));
            if (way == Way::Plain) {
                plain = replaced;
                EXPECT_TRUE(c.expected.isEmpty() || replaced == c.expected) << c.what;
            } else {
                EXPECT_TRUE(replaced == plain) << c.what << ", " << nameOf(way);
            }
            EXPECT_FALSE(budget.budget().incomplete()) << c.what << ", " << nameOf(way);
        }
    }
}

// One try that the engine's own limits stop ends the search at once with what was found, and the
// page is said to be possibly incomplete; an opening whose closing never follows is no such try.
TEST_F(RegExpBudget, TheEnginesLimitsEndOneTry)
{
    const quint64 told = ScanNotice::count();
    RegExp re;
    re.Global = true;
    re.Pattern = QStringLiteral("x\\d|(a+)+b");
    {
        const PageBudget budget({&re});
        const QList<RegExpMatch> found = re.Execute(QStringLiteral("x1 ") + QString(30, QLatin1Char('a')) + " x2");
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].Value, QStringLiteral("x1"));
        EXPECT_TRUE(budget.incomplete());
        EXPECT_FALSE(re.cutShort());
    }
    EXPECT_EQ(ScanNotice::count(), told + 1);

    QString unclosed;
    for (int i = 0; i < 20000; ++i)
        unclosed += QStringLiteral("<a href=\"/news/%1.html\">headline %1 ").arg(i);
    re.Pattern = QStringLiteral("<a href=\"([^\"]+)\">([\\s\\S]*?)</a>");
    const PageBudget budget({&re});
    EXPECT_TRUE(re.Execute(unclosed).isEmpty());
    EXPECT_FALSE(budget.incomplete());
    EXPECT_EQ(ScanNotice::count(), told + 1);
}

// One try that rescans a long line for every character it gives back works for minutes; the
// page's time running out and the user's stop are heard as it works. The second shape spends the
// first counts of every try cheaply on its lazy branch before the second rescans.
TEST_F(RegExpBudget, OneLongTryHearsTheStop)
{
    QString rescanned(100000, QLatin1Char('a'));
    rescanned[10] = QLatin1Char('x');
    const struct {
        const char16_t *pattern;
        QString line;
    } cases[] = {{u".*.*x", rescanned}, {u"[\\s\\S]*?</a>|.*.*x", QString(1 << 20, QLatin1Char('y'))}};
    for (const auto &c : cases) {
        for (const auto &end : kEnds) {
            RegExp re;
            re.Pattern = QString::fromUtf16(c.pattern);
            re.Global = true;
            re.startBudget(RegExp::kPageBudgetMs);
            QTimer::singleShot(0, end);
            EXPECT_TRUE(re.Execute(c.line).isEmpty());
            EXPECT_TRUE(re.cutShort());
        }
    }
}

// A call of the engine given up part-way (its slice of the program's thread over, or the user's
// stop) leaves none of the memory it was working in behind: a search that grew a deep backtracking
// stack on the interpreter (a group repeated possessively keeps a pattern off the JIT) before it was
// ended, page after page.
TEST_F(RegExpBudget, ASearchGivenUpLeavesNoMemoryBehind)
{
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return qint64(m.uordblks + m.hblkhd);
    };
    const QString line = QString(20000, QLatin1Char('a')) + QString(20000, QLatin1Char('y'));
    const qint64 before = inUse();
    for (int page = 0; page < 10; ++page) {
        for (const auto &end : kEnds) {
            RegExp re;
            re.Pattern = QStringLiteral("(*NO_START_OPT)(z)*+(?:(a)|b)*.*.*x");
            re.Global = true;
            re.startBudget(RegExp::kPageBudgetMs);
            // Past the program thread's slice, so that both the caller's call and the one that goes
            // on elsewhere are ended in the engine.
            QTimer::singleShot(2 * EngineStop::kSliceMs, end);
            EXPECT_TRUE(re.Execute(line).isEmpty());
            EXPECT_TRUE(re.cutShort());
        }
    }
    // One search ended a moment ago may still be letting go of what it held.
    EXPECT_LT(inUse() - before, 32 << 20);
}

// Work that goes on with what a page gave once its time is spent (headlines made from the matches
// found) only asks whether the user stopped: the time spent leaves nothing unread there, so the
// page is not said to be incomplete, and a stop after the time is still heard.
TEST_F(RegExpBudget, TheTimeSpentAfterTheSearchLeavesNothingUnread)
{
    MatchBudget building;
    Clock::advance(RegExp::kPageBudgetMs + 1);
    // Asked for each headline made, past a tick of the coarse clock.
    for (const qint64 began = MatchBudget::coarseMs(); MatchBudget::coarseMs() == began;)
        EXPECT_FALSE(building.stopHeard());
    EXPECT_FALSE(building.stopHeard());
    EXPECT_FALSE(building.incomplete());

    MatchBudget spent;
    Clock::advance(RegExp::kPageBudgetMs + 1);
    while (spent.keepGoing()) {
    }
    EXPECT_TRUE(spent.incomplete());
    DownloadCancel::request();
    EXPECT_TRUE(spent.stopHeard());
}

// Every pattern run over one page counts against the page's one budget: once it is spent, the
// next pattern finds nothing.
TEST_F(RegExpBudget, OneBudgetForThePage)
{
    RegExp first;
    first.Pattern = QStringLiteral("x\\d|(a+)+b");
    first.Global = true;
    RegExp second;
    second.Pattern = QStringLiteral("x\\d");
    second.Global = true;
    const PageBudget budget({&first, &second});
    QTimer::singleShot(0, [] { Clock::advance(RegExp::kPageBudgetMs); });
    EXPECT_EQ(first.Execute(backtrackingPage()).size(), 1);
    EXPECT_TRUE(second.Execute(QStringLiteral("x2")).isEmpty());
    EXPECT_TRUE(second.cutShort());
    EXPECT_TRUE(budget.incomplete());
}

// One replacement that copies the rest of the text 20,000 times stops at the growth bound while
// it is written, not after asking for gigabytes.
TEST(RegExpReplaceGrowth, OneReplacementStopsAtTheBound)
{
    RegExp re;
    re.Pattern = QStringLiteral("a");
    re.Global = true;
    const QString text = QLatin1Char('a') + QString(40000, QLatin1Char('b'));
    QString toText;
    for (int i = 0; i < 20000; ++i)
        toText += QStringLiteral("$'");
    const QString replaced = re.Replace(text, toText);
    // The bound, and the text after the match as it was.
    EXPECT_LE(replaced.size(), RegExp::kMaxReplaceGrowth + 2 * text.size());
    EXPECT_GT(replaced.size(), RegExp::kMaxReplaceGrowth);
    EXPECT_TRUE(replaced.startsWith(QString(40000, QLatin1Char('b'))));
    EXPECT_TRUE(replaced.endsWith(QString(40000, QLatin1Char('b'))));
}

} // namespace
