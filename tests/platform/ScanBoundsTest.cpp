#include "platform/Clock.h"
#include "platform/DownloadCancel.h"
#include "platform/EngineStop.h"
#include "platform/PcrePattern.h"
#include "platform/PcreScan.h"
#include "platform/RegExp.h"
#include "platform/ScanNotice.h"
#include "platform/WorkStop.h"

#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// What one page's scan keeps and holds is bounded by construction, as its time is: whatever a
// rule file asks for, the page ends out of budget, said as possibly incomplete.
namespace {

qsizetype charactersKept(const QList<RegExpMatch> &found)
{
    qsizetype kept = 0;
    for (const RegExpMatch &m : found) {
        kept += m.Value.size();
        for (const QString &group : m.SubMatches)
            kept += group.size();
    }
    return kept;
}

// A list rule capturing the rest of the page at every place of it would copy the square of the
// page: the copies stop at the page's room, the link found before them is kept, and the page is
// said to be incomplete, once.
TEST(ScanBounds, CapturesOfTheRestOfThePageStopAtThePagesRoom)
{
    const QString page = QStringLiteral("<a href=\"s/1.html\">one</a>") + QString(12000, QLatin1Char('x'));
    RegExp re;
    re.Pattern = QStringLiteral("<a href=\"([^\"]*)\">([^<]*)</a>|(?=([\\s\\S]*))");
    re.Global = true;
    const quint64 told = ScanNotice::count();
    const PageBudget budget({&re});
    const QList<RegExpMatch> found = re.Execute(page);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found[0].SubMatches.value(1), QStringLiteral("one"));
    EXPECT_LE(charactersKept(found), page.size() + MatchBudget::kMaxTextGrowth);
    EXPECT_TRUE(re.cutShort());
    EXPECT_TRUE(budget.incomplete());
    EXPECT_EQ(ScanNotice::count(), told + 1);
}

// Matches the search found at once are copied hearing the keys and the time: the user's stop, or
// the page's time spent, ends the copying part-way. The search runs on the caller's thread
// throughout, where nothing else would look at either.
TEST(ScanBounds, CopyingTheMatchesHearsTheStopAndTheTime)
{
    const std::function<void()> ends[] = {[] { Clock::advance(RegExp::kPageBudgetMs); },
                                          [] { DownloadCancel::request(); }};
    QString page;
    for (int i = 0; i < 200000; ++i)
        page += QStringLiteral("ab");
    Clock::set(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    EngineStop::setSliceForTesting(60000);
    for (const auto &end : ends) {
        RegExp re;
        re.Pattern = QStringLiteral("(a)(b)");
        re.Global = true;
        re.startBudget(RegExp::kPageBudgetMs);
        QTimer::singleShot(0, end);
        EXPECT_LT(re.Execute(page).size(), 200000);
        EXPECT_TRUE(re.cutShort());
    }
    EngineStop::setSliceForTesting(-1);
    Clock::reset();
}

// The interpreter keeps every group's offsets at each level of its backtracking: a thousand groups
// over a long run would take gigabytes. The search stops at the engine's heap limit, long before
// the page's time is spent, and the page is said to be incomplete, never a silent "no match".
TEST(ScanBounds, AThousandGroupsOnTheInterpreterStopAtTheHeapLimit)
{
    QString pattern = QStringLiteral("\\A");
    for (int i = 0; i < 1000; ++i)
        pattern += QStringLiteral("(y)?");
    // Repeated possessively, a group keeps the pattern off the JIT.
    pattern += QStringLiteral("(?:(x)?a)*(?:q)*+\\d");
    RegExp re;
    re.Pattern = pattern;
    const quint64 told = ScanNotice::count();
    MatchBudget budget(60000);
    re.setBudget(&budget);
    EXPECT_FALSE(re.Test(QString(20000, QLatin1Char('a'))));
    EXPECT_FALSE(re.cutShort());
    EXPECT_TRUE(budget.incomplete());
    EXPECT_EQ(ScanNotice::count(), told + 1);
}

// Asked again once every match it was to find was taken, a scan answers at once on either thread,
// and the page's time is not spent on it.
TEST(ScanBounds, AScanPastWhatItWantedEndsAtOnce)
{
    const std::shared_ptr<const PcrePattern> pattern = PcrePattern::compile(QStringLiteral("a"), false);
    const QString text(100, QLatin1Char('a'));
    // Slices of the caller's thread as usual, and over at once: the search on a thread of its own.
    for (const int slice : {-1, 0}) {
        EngineStop::setSliceForTesting(slice);
        MatchBudget budget(500);
        PcreScan scan(pattern, text, &budget, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(scan.next()) << slice;
        EXPECT_FALSE(scan.next()) << slice;
        EXPECT_EQ(budget.ended(), MatchBudget::End::None) << slice;
        EXPECT_FALSE(budget.incomplete()) << slice;
    }
    EngineStop::setSliceForTesting(-1);
}

// A pattern given no budget of its own, run inside the work on a page, counts against that page's
// budget: once the page's time is spent, it finds nothing more there, and outside it as before.
TEST(ScanBounds, APatternInsideAPagesWorkKeepsToThatPagesBudget)
{
    Clock::set(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    RegExp re;
    re.Pattern = QStringLiteral("a");
    re.Global = true;
    {
        MatchBudget spent(1000);
        const WorkStop work(spent);
        Clock::advance(1000);
        while (spent.keepGoing()) {
        }
        EXPECT_EQ(re.Replace(QStringLiteral("aaa"), QStringLiteral("b")), QStringLiteral("aaa"));
        EXPECT_TRUE(re.Execute(QStringLiteral("aaa")).isEmpty());
        EXPECT_TRUE(re.cutShort());
    }
    EXPECT_EQ(re.Replace(QStringLiteral("aaa"), QStringLiteral("b")), QStringLiteral("bbb"));
    Clock::reset();
}

} // namespace
