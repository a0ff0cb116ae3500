#include "platform/MatchBudget.h"
#include "support/HostileArticles.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"
#include "support/ScenarioScript.h"
#include "webtext/CHttp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kTimeoutMs = 20000;
// What no rule file or page may take the program past, in KiB.
constexpr qint64 kMemoryBoundKb = 500 * 1024;

// Rule files whose pages take the program's time or memory: a headline-list site whose list pattern
// backtracks at every place of every run of its page, one whose pattern captures the rest of the
// page at every place of it, one whose pattern of a thousand groups runs on the interpreter, and a
// category-list site naming 100,000 categories. Whatever the page costs, Esc and Ctrl+Shift+Q are
// heard while it is read, and the program stays well short of 500 MB.
class HostilePages : public ::testing::Test
{
protected:
    HostilePages() : run(ProgramRun::Screen::Offscreen) {}

    void SetUp() override
    {
        QByteArray runs;
        for (int i = 0; i < 5000; ++i)
            runs += QByteArray(20, 'a') + 'c';
        server.on("/list.html", HttpScript().body("<html><body><a href=\"s/1.html\">手前の見出し</a>\n" + runs +
                                                  "<a href=\"s/2.html\">奥の見出し</a></body></html>"));
        QByteArray categories;
        for (int i = 1; i <= 100000; ++i)
            categories +=
                "<a class=\"c\" href=\"c" + QByteArray::number(i) + ".html\">分類" + QByteArray::number(i) + "</a>\n";
        server.on("/categories.html", HttpScript().body(categories));
        // The link comes first: the page's first match.
        server.on("/rest.html", HttpScript().body("<a href=\"s/1.html\">手前の見出し</a>\n" + QByteArray(60000, 'x')));
        server.on("/groups.html",
                  HttpScript().body("<a href=\"s/1.html\">手前の見出し</a>\n" + QByteArray(60000, 'a')));
        server.on("/longlink.html", HttpScript().body("<html><body><a href=\"s/1.html\">手前の見出し</a>\n"
                                                      "<a href=\"s/2.html\">" +
                                                      QByteArray(6 * 1000 * 1000, 'x') +
                                                      "</a>\n<a href=\"s/3.html\">奥の見出し</a></body></html>"));
    }

    void install(const QString &name, const QByteArray &ruleFile)
    {
        ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/") + name, ruleFile));
    }
    // A headline-list site "荒れ野新聞" whose one category's page is `page`, listed by `pattern`.
    void installList(const QByteArray &page, const QByteArray &pattern)
    {
        install(QStringLiteral("ns_wild.param"),
                "[NewsSource]\r\nSourceName=荒れ野新聞\r\nBaseURL=" + server.url().toUtf8() +
                    "\r\n[Category]\r\nCategory1=総合," + page + "\r\n[NewsURL_RegExp]\r\nCategory1=" + pattern +
                    "\r\n[NewsURL]\r\nCategory1=$1\r\n[NewsTitle]\r\nCategory1=$2\r\n");
    }
    void installBacktracking() { installList("list.html", "<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b"); }
    void installRestCaptured() { installList("rest.html", "<a href=\"([^\"]*)\">([^<]*)</a>|(?=([\\s\\S]*))"); }
    void expectMemoryBounded()
    {
        const qint64 peak = run.peakMemoryKb();
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, kMemoryBoundKb) << run.report().toStdString();
    }
    // Starts the program, plays `scriptName` and checks the memory it took, then ends it.
    void playInBoundedMemory(const QString &scriptName)
    {
        ASSERT_TRUE(run.start()) << run.report().toStdString();
        ScenarioScript script(run);
        ASSERT_TRUE(script.play(scriptName)) << script.failure().toStdString();
        expectMemoryBounded();
        ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
        ASSERT_NO_FATAL_FAILURE(endsAtOnce());
    }
    // From the last key to the first text said after it, looking from text `from` on; -1 when none came.
    qint64 msToAnswer(qsizetype from)
    {
        for (qsizetype i = from;; ++i) {
            if (!run.waitForSpoken(int(i + 1), kTimeoutMs))
                return -1;
            const qint64 after = run.spoken().at(i).micros - run.lastKeyAt();
            if (after >= 0)
                return after / 1000;
        }
    }
    // Every download leaves its text in html.txt: the page is in and being matched.
    bool pageIsIn()
    {
        const QString file = QDir(run.homePath()).filePath(QStringLiteral("html.txt"));
        return QTest::qWaitFor([&] { return QFile::exists(file); }, kTimeoutMs);
    }
    void endsAtOnce()
    {
        ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }

    LoopbackHttpServer server;
    ProgramRun run;
};

TEST_F(HostilePages, EscStopsABacktrackingListPatternAndTheListFails)
{
    ASSERT_NO_FATAL_FAILURE(installBacktracking());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_enter"))) << script.failure().toStdString();
    ASSERT_TRUE(pageIsIn()) << run.report().toStdString();
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_esc"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

TEST_F(HostilePages, CtrlShiftQEndsTheProgramWhileAPatternBacktracks)
{
    ASSERT_NO_FATAL_FAILURE(installBacktracking());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_enter"))) << script.failure().toStdString();
    ASSERT_TRUE(pageIsIn()) << run.report().toStdString();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
    // The key stops the matching, so the headline past the hard part is never reached.
    EXPECT_FALSE(run.spokenTexts().join(u'\n').contains(QStringLiteral("奥の見出し"))) << run.report().toStdString();
}

// A list pattern that captures the rest of the page at every place of it would copy the square of
// the page (3.5 GB here): the list keeps the headline found before the page's room ran out and says
// it may be incomplete.
TEST_F(HostilePages, CapturesOfTheRestOfThePageAtEveryPlaceStopAtThePagesRoom)
{
    ASSERT_NO_FATAL_FAILURE(installRestCaptured());
    playInBoundedMemory(QStringLiteral("hostile_rest_list"));
}

// The same captures as headline titles, over a category of twenty such pages: the pages share one
// room, so the list stays as small as one page's is (a gigabyte if each page had its own).
TEST_F(HostilePages, TwentyPagesOfCapturedTitlesShareOneRoom)
{
    QByteArray pages;
    for (int i = 1; i <= 20; ++i) {
        const QByteArray name = "rest" + QByteArray::number(i) + ".html";
        server.on("/" + name, HttpScript().body("<a href=\"s/1.html\">手前の見出し</a>\n" + QByteArray(60000, 'x') +
                                                QByteArray::number(i)));
        pages += (i > 1 ? "," : "") + name;
    }
    install(QStringLiteral("ns_wild.param"),
            "[NewsSource]\r\nSourceName=荒れ野新聞\r\nBaseURL=" + server.url().toUtf8() +
                "\r\n[Category]\r\nCategory1=総合," + pages +
                "\r\n[NewsURL_RegExp]\r\nCategory1=<a href=\"([^\"]*)\">([^<]*)</a>|(?=x([\\s\\S]*))"
                "\r\n[NewsURL]\r\nCategory1=$1\r\n[NewsTitle]\r\nCategory1=$2$3\r\n");
    playInBoundedMemory(QStringLiteral("hostile_rest_list"));
}

// Esc pressed while that page is matched and its captures copied is answered within a second.
TEST_F(HostilePages, EscIsHeardWhileCapturesOfTheRestOfThePageAreCopied)
{
    ASSERT_NO_FATAL_FAILURE(installRestCaptured());
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_list_enter"))) << script.failure().toStdString();
    ASSERT_TRUE(pageIsIn()) << run.report().toStdString();
    const qsizetype before = run.spoken().size();
    ASSERT_TRUE(run.pressKey(QStringLiteral("Escape")));
    const qint64 answeredMs = msToAnswer(before);
    EXPECT_GE(answeredMs, 0) << run.report().toStdString();
    EXPECT_LE(answeredMs, 1000) << run.report().toStdString();
    expectMemoryBounded();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

// A list pattern of a thousand groups on the interpreter keeps every group's offsets at each level
// of its backtracking over a run of 60,000 characters (1.3 GB): the search is given up at the
// engine's heap limit, before the page's time is spent, and the list keeps the headline found
// before and says it may be incomplete.
TEST_F(HostilePages, AThousandGroupsOnTheInterpreterAreGivenUpAtTheHeapLimit)
{
    QByteArray pattern = "<a href=\"([^\"]*)\">([^<]*)</a>|";
    for (int i = 0; i < 1000; ++i)
        pattern += "(y)?";
    installList("groups.html", pattern + "(?:(x)?a)*(?:q)*+\\d");
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_rest_list"))) << script.failure().toStdString();
    EXPECT_LT(run.spoken().last().micros - run.lastKeyAt(), MatchBudget::kPageBudgetMs * 1000)
        << run.report().toStdString();
    expectMemoryBounded();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

// An ordinary list pattern whose lazy repeat runs over a link text of 6,000,000 characters takes
// millions of the engine's steps in one try, every one of them cheap: the search is never given up.
TEST_F(HostilePages, ALinkTextOfMillionsOfCharactersIsListedWhole)
{
    install(QStringLiteral("ns_long.param"),
            "[NewsSource]\r\nSourceName=長い見出し新聞\r\nBaseURL=" + server.url().toUtf8() +
                "\r\n[Category]\r\nCategory1=総合,longlink.html\r\n[NewsURL_RegExp]\r\n"
                "Category1=<a href=\"([^\"]+)\">([\\s\\S]*?)</a>\r\n[NewsURL]\r\nCategory1=$1\r\n"
                "[NewsTitle]\r\nCategory1=$2\r\n");
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_long_link"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

// A link text of 3,000,000 character references is decoded into a headline of as many characters
// without holding each reference found: the program stays well under 500 MB (it took 600 MB).
TEST_F(HostilePages, ALinkTextOfMillionsOfReferencesIsDecodedInBoundedMemory)
{
    server.on("/references.html", HttpScript().body("<html><body><a href=\"s/1.html\">手前の見出し</a>\n"
                                                    "<a href=\"s/2.html\">" +
                                                    QByteArray("&#49;").repeated(3000000) +
                                                    "</a>\n<a href=\"s/3.html\">奥の見出し</a></body></html>"));
    install(QStringLiteral("ns_long.param"),
            "[NewsSource]\r\nSourceName=長い見出し新聞\r\nBaseURL=" + server.url().toUtf8() +
                "\r\n[Category]\r\nCategory1=総合,references.html\r\n[NewsURL_RegExp]\r\n"
                "Category1=<a href=\"([^\"]+)\">([^<]*)</a>\r\n[NewsURL]\r\nCategory1=$1\r\n"
                "[NewsTitle]\r\nCategory1=$2\r\n");
    playInBoundedMemory(QStringLiteral("hostile_references_link"));
}

TEST_F(HostilePages, HundredThousandCategoriesAreListedAndCtrlShiftQEndsTheProgram)
{
    install(QStringLiteral("ns_many.param2"),
            "[NewsSource]\r\nSourceName=分類の多い新聞\r\n[Category]\r\nListURL=" +
                server.url(QStringLiteral("/categories.html")).toUtf8() +
                "\r\nRegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nName=$2\r\n"
                "[News]\r\nRegExp=<a href=\"([^\"]*)\">([^<]*)</a>\r\nURL=$1\r\nTitle=$2\r\n");
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ScenarioScript script(run);
    ASSERT_TRUE(script.play(QStringLiteral("hostile_categories"))) << script.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

// Pages made into lines that once took the program past 500 MB or held its keys for seconds: a
// feed's article page of 48 MB of mail addresses, pages opened with U of 48 MB of "<a>", of "&amp;"
// and of 63 MB of plain text, a page of one "<pre>" of 40 MB, and an article that replace rules make
// 25,000,000 characters long. Each is read in well under 500 MB, the long article's first line
// within 5 s of Enter; and Esc and Ctrl+Shift+Q pressed 1, 2 and 4 s into the work are each
// answered within a second, and Esc 0.5 to 3.2 s into the "&amp;" and "<pre>" pages (where a copy
// of the whole page, or a pass over it, was once waited on; how far the work has come at a moment
// depends on the machine) within half a second.
struct LinePage {
    const char *name;
    HostileArticles::Page page;
    int megabytes;
    const char *piece = "";
};

const LinePage kMail{"Mail", HostileArticles::Page::Mail, 48};
const LinePage kTags{"Tags", HostileArticles::Page::Tags, 48};
const LinePage kAmp{"Amp", HostileArticles::Page::Tags, 48, "&amp;"};
const LinePage kPre{"Pre", HostileArticles::Page::Pre, 40};
const LinePage kPlain{"Plain", HostileArticles::Page::Plain, 63};
const LinePage kLong{"Long", HostileArticles::Page::Long, 0};

class HostileLines : public ::testing::Test
{
protected:
    HostileLines() : run(ProgramRun::Screen::Offscreen), articles(server) {}

    // Opens the page: the index of the first text that can answer the Enter.
    qsizetype open(const LinePage &page)
    {
        articles.install(run, page.page, page.megabytes, page.piece);
        return articles.open(run, page.page);
    }
    void endsAtOnce()
    {
        ASSERT_TRUE(run.waitForExit(kTimeoutMs)) << run.report().toStdString();
        EXPECT_EQ(run.exitCode(), 0) << run.report().toStdString();
    }

    LoopbackHttpServer server;
    ProgramRun run;
    HostileArticles articles;
};

class HostileLinesRead : public HostileLines, public ::testing::WithParamInterface<LinePage>
{
};

TEST_P(HostileLinesRead, InBoundedMemory)
{
    const qsizetype from = open(GetParam());
    ASSERT_GE(from, 0) << run.report().toStdString();
    const qint64 entered = run.lastKeyAt();
    // The announcement, then the first line.
    const qsizetype answer = HostileArticles::answerFrom(run, entered, from, kTimeoutMs);
    ASSERT_GE(answer, 0) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(int(answer + 2), kTimeoutMs)) << run.report().toStdString();
    if (GetParam().page == HostileArticles::Page::Long) {
        EXPECT_LT(run.spoken().at(answer + 1).micros - entered, 5000 * 1000) << run.report().toStdString();
    }
    const qint64 peak = run.peakMemoryKb();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMemoryBoundKb) << run.report().toStdString();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

INSTANTIATE_TEST_SUITE_P(Pages, HostileLinesRead, ::testing::Values(kMail, kTags, kAmp, kPre, kPlain, kLong),
                         [](const ::testing::TestParamInfo<LinePage> &info) { return std::string(info.param.name); });

struct KeyDuringWork {
    LinePage page;
    const char *key;
    int afterMs;
    int withinMs = 1000;
};

class HostileLinesKeys : public HostileLines, public ::testing::WithParamInterface<KeyDuringWork>
{
};

TEST_P(HostileLinesKeys, AreAnsweredInTime)
{
    const KeyDuringWork &k = GetParam();
    ASSERT_GE(open(k.page), 0) << run.report().toStdString();
    QTest::qWait(k.afterMs);
    const qsizetype before = run.spoken().size();
    ASSERT_TRUE(run.pressKey(QString::fromLatin1(k.key)));
    if (QLatin1String(k.key) == QLatin1String("ctrl+shift+q")) {
        QElapsedTimer timer;
        timer.start();
        ASSERT_NO_FATAL_FAILURE(endsAtOnce());
        EXPECT_LE(timer.elapsed(), k.withinMs) << run.report().toStdString();
        return;
    }
    const qsizetype answer = HostileArticles::answerFrom(run, run.lastKeyAt(), before, kTimeoutMs);
    ASSERT_GE(answer, 0) << run.report().toStdString();
    EXPECT_LE(run.spoken().at(answer).micros - run.lastKeyAt(), k.withinMs * 1000) << run.report().toStdString();
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

std::vector<KeyDuringWork> keysDuringWork()
{
    std::vector<KeyDuringWork> all;
    for (const LinePage &page : {kMail, kTags, kPlain, kLong}) {
        for (const char *key : {"Escape", "ctrl+shift+q"}) {
            for (const int ms : {1000, 2000, 4000})
                all.push_back({page, key, ms});
        }
    }
    for (const LinePage &page : {kAmp, kPre}) {
        for (const int ms : {500, 1000, 1500, 2000, 2400, 2800, 3200})
            all.push_back({page, "Escape", ms, 500});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Moments, HostileLinesKeys, ::testing::ValuesIn(keysDuringWork()),
                         [](const ::testing::TestParamInfo<KeyDuringWork> &info) {
                             std::string key = info.param.key;
                             key = key == "ctrl+shift+q" ? "Quit" : key;
                             return std::string(info.param.page.name) + key + std::to_string(info.param.afterMs);
                         });

// The whole way from Enter to what is heard, on pages that once opened empty, never came, came
// in silence or took the program past 500 MB: a feed of 1,000,000 items (its first items listed, the
// shortfall said, Down on the second), a page of 20,000 inline frames read in place (a few read, each
// said as it comes, the page heard within its budget), a feed article's page of 48 MB (heard
// working meanwhile), a page one byte past the download cap (said as too large), and at the cap a
// page of "&amp;" (its first line read, not its title alone) and a feed whose one description is
// "&amp;amp;"; a plain page of 63 MB of a letter to every thousand line ends (its lines read); and a
// page that is one link whose text is 60 MB of words; and a page that is one ordered list of 60 MB,
// of short items or of one item of words.
// Each in well under 500 MB.
struct Outcome {
    const char *name;
    HostileArticles::Page page;
    int size; // megabytes, items or frames, where `bytes` is 0
    qsizetype bytes;
    const char *piece;
    const char *heard;  // said between Enter and the answer, or ""
    const char *answer; // part of the answer
    const char *then;   // part of what is heard after it, read on or as the answer to Down, or ""
    qint64 withinMs;    // from Enter to the answer
};

class HostileLinesOutcome : public HostileLines, public ::testing::WithParamInterface<Outcome>
{
};

TEST_P(HostileLinesOutcome, IsHeardInBoundedMemory)
{
    const Outcome &o = GetParam();
    if (o.bytes > 0)
        articles.installBytes(run, o.page, o.bytes, o.piece);
    else
        articles.install(run, o.page, o.size, o.piece);
    const qsizetype from = articles.open(run, o.page);
    ASSERT_GE(from, 0) << run.report().toStdString();
    const qint64 entered = run.lastKeyAt();
    const qsizetype answer = HostileArticles::answerFrom(run, entered, from, kTimeoutMs);
    ASSERT_GE(answer, 0) << run.report().toStdString();
    const QList<ProgramRun::Spoken> said = run.spoken();
    EXPECT_TRUE(said.at(answer).text.contains(QString::fromUtf8(o.answer))) << run.report().toStdString();
    EXPECT_FALSE(said.at(answer).text.contains(QStringLiteral("(未読0件)"))) << run.report().toStdString();
    EXPECT_LE(said.at(answer).micros - entered, o.withinMs * 1000) << run.report().toStdString();
    if (*o.heard) {
        const bool heard = std::any_of(said.begin() + from, said.begin() + answer, [&](const ProgramRun::Spoken &s) {
            return s.text == QString::fromUtf8(o.heard);
        });
        EXPECT_TRUE(heard) << run.report().toStdString();
    }
    const qint64 peak = run.peakMemoryKb();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMemoryBoundKb) << run.report().toStdString();
    if (*o.then) {
        // Heard as the reading goes on after the answer, or else as the answer to Down.
        ASSERT_TRUE(run.waitForQuiet(500, kTimeoutMs)) << run.report().toStdString();
        const QList<ProgramRun::Spoken> after = run.spoken().mid(answer + 1);
        const auto holds = [&](const ProgramRun::Spoken &s) { return s.text.contains(QString::fromUtf8(o.then)); };
        if (std::none_of(after.begin(), after.end(), holds)) {
            const qsizetype before = run.spoken().size();
            ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
            const qsizetype next = HostileArticles::answerFrom(run, run.lastKeyAt(), before, kTimeoutMs);
            ASSERT_GE(next, 0) << run.report().toStdString();
            EXPECT_TRUE(holds(run.spoken().at(next))) << run.report().toStdString();
        }
    }
    ASSERT_TRUE(run.pressKey(QStringLiteral("ctrl+shift+q")));
    ASSERT_NO_FATAL_FAILURE(endsAtOnce());
}

constexpr qint64 kAtTheCap = CHttp::kMaxBody;
const std::string kLineEnds = "a" + std::string(1000, '\n');
// A page's budget, and time for its download and the making of a list.
constexpr qint64 kBudgetAndDownloadMs = MatchBudget::kPageBudgetMs + 5000;

INSTANTIATE_TEST_SUITE_P(
    Pages, HostileLinesOutcome,
    ::testing::Values(
        Outcome{"Items", HostileArticles::Page::Items, 1000000, 0, "", "",
                "記事リストの一部を読み取れなかった可能性があります。", "見出し2", kBudgetAndDownloadMs},
        Outcome{"Frames", HostileArticles::Page::Frames, 20000, 0, "", "インラインフレーム1を読み込み中です",
                "このページは", "", kBudgetAndDownloadMs},
        Outcome{"FeedPage", HostileArticles::Page::Mail, 48, 0, "", "記事本文をダウンロード中です", "この記事は", "",
                kBudgetAndDownloadMs},
        Outcome{"PastTheCap", HostileArticles::Page::Tags, 0, kAtTheCap + 1, "&amp;", "",
                "を超えるデータは読み込めません", "", kBudgetAndDownloadMs},
        Outcome{"AmpAtTheCap", HostileArticles::Page::Tags, 0, kAtTheCap, "&amp;", "", "このページは", "&&&&",
                kBudgetAndDownloadMs},
        Outcome{"DescriptionAtTheCap", HostileArticles::Page::Description, 0, kAtTheCap, "&amp;amp;", "", "この記事は",
                "", kBudgetAndDownloadMs},
        Outcome{"LineEnds", HostileArticles::Page::Plain, 63, 0, kLineEnds.c_str(), "", "このページは", "",
                kBudgetAndDownloadMs},
        Outcome{"LinkText", HostileArticles::Page::Link, 60, 0, "word ", "", "このページは", "", kBudgetAndDownloadMs},
        Outcome{"ListItems", HostileArticles::Page::List, 60, 0, "<li>x", "", "このページは", "", kBudgetAndDownloadMs},
        Outcome{"ListItemWords", HostileArticles::Page::List, 60, 0, "word ", "", "このページは", "",
                kBudgetAndDownloadMs}),
    [](const ::testing::TestParamInfo<Outcome> &info) { return std::string(info.param.name); });

} // namespace
