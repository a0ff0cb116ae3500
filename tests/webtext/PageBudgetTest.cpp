// Every pass over a downloaded page keeps to the page's one budget: its time, its room and the
// user's stop; and what the article can read ends the work without changing what is read.

#include "ArticleBuildFixture.h"

#include "platform/Clock.h"
#include "platform/MatchBudget.h"
#include "platform/ScanNotice.h"
#include "platform/WorkStop.h"
#include "webtext/CHtmlTag2.h"
#include "webtext/LinkFinder.h"
#include "webtext/ReadingCap.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

QString ja(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// What the article's lines certainly show of a text, counted piece by piece.
struct ShownCase {
    const char *name;
    ReadingCap::Shown::Kind kind;
    QStringList pieces;
    qsizetype shown;
};

TEST(ReadingCapShown, CountsWhatTheLinesCertainlyShow)
{
    using Kind = ReadingCap::Shown::Kind;
    const ShownCase cases[] = {
        {"text without blanks", Kind::Plain, {ja(u"本文 です。\r\n\tA b")}, 7},
        {"marks in any case, split between pieces", Kind::Plain, {"a&_r", "R;b&_HL;&header_", "end;c<&&添d付&&>"}, 4},
        {"brackets of a plain text are its own", Kind::Plain, {ja(u"〈a〉")}, 3},
        {"a link shows its target", Kind::Marked, {ja(u"&_rr;〈http://x〉&_rr;")}, 8},
        {"a link with text shows the shorter part", Kind::Marked, {ja(u"〈ab〈cdef〉x《mail》")}, 2 + 1 + 4},
        {"an anchor may show nothing", Kind::Marked, {ja(u"〔〔name〕〔t〔n〕")}, 0},
        {"a mark never closed shows nothing yet", Kind::Marked, {ja(u"a〈bcd")}, 1},
        {"a pair is one character", Kind::Plain, {QStringLiteral("😀😀")}, 2},
    };
    for (const ShownCase &c : cases) {
        ReadingCap::Shown shown(c.kind, 1000);
        for (const QString &piece : c.pieces)
            EXPECT_EQ(shown.add(piece), piece.size()) << c.name;
        // A character counts once the longest mark could no longer end on it.
        shown.add(QString(12, u' '));
        EXPECT_EQ(shown.count(), c.shown) << c.name;
    }
}

// A plain text's blanks take room in its lines too: a text of millions of line breaks keeps no more
// of them than its lines could hold, and one that begins with them loses them, as its lines would.
TEST(ReadingCapCut, BlanksOfAPlainTextAreBoundedToo)
{
    const qsizetype limit = ReadingCap::limitFor(QString());
    const QString breaks = (QStringLiteral("a") + QStringLiteral("\r\n").repeated(1000)).repeated(3000);
    bool cut = false;
    const QString kept = ReadingCap::cut(breaks, ReadingCap::Shown::Kind::Plain, limit, cut);
    EXPECT_TRUE(cut);
    EXPECT_LE(kept.size(), (ReadingCap::Shown::kBlankShare + 1) * limit + 1);
    EXPECT_TRUE(breaks.startsWith(kept));

    const QString late = QStringLiteral("\r\n \t").repeated(1000000) + ja(u"本文です。") + QStringLiteral("\r\n");
    EXPECT_EQ(ReadingCap::cut(late, ReadingCap::Shown::Kind::Plain, limit, cut), ja(u"本文です。\r\n"));
    EXPECT_FALSE(cut);
    EXPECT_EQ(ReadingCap::cutBeforeMarkup(late + QStringLiteral("<p>x</p>"), limit, cut),
              ja(u"本文です。\r\n<p>x</p>"));
    EXPECT_FALSE(cut);
}

using PageWork = ArticleBuild;

// An HTML body folds its runs of blank lines into one: cut for the blanks before its first tag, its
// lines still fit, and what was left out is said (as past the article's 64 KB), not lost in silence.
TEST_F(PageWork, ABodyCutForItsBlanksSaysSo)
{
    const QString body = (ja(u"本文") + QString(1000, u'\n')).repeated(3000);
    const QStringList lines = build(ja(u"空行の頁"), body, true);
    EXPECT_EQ(result, 1);
    EXPECT_GT(lines.size(), 100);
}

// A link whose text or address runs to megabytes is taken as far as an article could show of it
// (no pass copies the rest of it several times over): still read as a link, the page said as
// possibly incomplete.
TEST_F(PageWork, ALinkOfMegabytesIsTakenAsFarAsItCanBeRead)
{
    struct Case {
        const char *name;
        qsizetype words;
        qsizetype target;
    };
    for (const Case &c : {Case{"text", 1000000, 10}, Case{"address", 10, 5000000}}) {
        SCOPED_TRACE(c.name);
        const QString page = QStringLiteral("<p>") + ja(u"前の文。") + QStringLiteral("</p><a href=\"/") +
                             QString(c.target, u'x') + QStringLiteral("\">") +
                             QStringLiteral("word ").repeated(c.words) + QStringLiteral("</a>");
        const quint64 told = ScanNotice::count();
        const QStringList lines = build(ja(u"長いリンク"), page, true);
        EXPECT_GT(ScanNotice::count(), told);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.contains(u'〈'); }));
    }
}

// Whatever follows what the article can read (more text, links, mail, marks, headings, tags) makes
// no difference to its lines: the work on a page stops there without changing what is read.
TEST_F(PageWork, WhatLiesPastTheCapChangesNothing)
{
    const QString sentence = ja(u"市は十日、来年度からの交通計画を発表した。");
    const QString plain = (sentence + QStringLiteral("\r\n")).repeated(2000);
    const QString html =
        (QStringLiteral("<p>") + sentence + QStringLiteral("<a href=\"/n\">link</a> a@b.jp</p>\r\n")).repeated(2000);
    const QString tail =
        QStringLiteral("<h1>x</h1>&_rr;http://a.jp/ b@c.jp &#12296;t&#12296;u&#12297; \r\n> q\r\n").repeated(20000);
    struct Case {
        const char *name;
        QString page;
        bool html;
    };
    const Case cases[] = {{"plain", plain, false}, {"html", html, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = build(ja(u"交通計画"), c.page, c.html);
        ASSERT_EQ(result, 1);
        EXPECT_EQ(build(ja(u"交通計画"), c.page + tail, c.html), lines);
        EXPECT_EQ(result, 1);
    }
}

// A page that fits is read whole however much it holds that no line shows: blank lines, link
// targets, line splits.
TEST_F(PageWork, APageThatFitsIsReadWholeWhateverItHides)
{
    const QString hidden = QStringLiteral("<a href=\"/") + QString(2000, u'x') + QStringLiteral("\">t</a>\r\n\r\n") +
                           QString(2000, u' ') + QStringLiteral("&amp;_rr;");
    const QStringList lines = build(ja(u"隠れた頁"), hidden.repeated(200) + ja(u"<p>最後の文です。</p>"), true);
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.join(u'\n').contains(ja(u"最後の文です。")));
}

// The work on one page ends when its time is spent, however far it got: the article is what was
// made of the page so far, said to be possibly incomplete, never a failure or a hang.
TEST_F(PageWork, APageWhoseTimeIsSpentIsReadAsFarAsItsWorkGot)
{
    const QString story = ja(u"<h2><a href=\"/n\">見出し</a></h2><p>本文です。<br>mail@example.jp</p>\r\n");
    const QString page = story.repeated(100000);
    Clock::set(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    // Each report of progress finds a second gone.
    GlobalDef_ex::setProgressReporter([](qint64, qint64) { Clock::advance(1000); });
    const quint64 told = ScanNotice::count();
    const QStringList lines = build(ja(u"大きな頁"), page, true);
    Clock::reset();
    EXPECT_GE(result, 0);
    EXPECT_GT(ScanNotice::count(), told);
    EXPECT_FALSE(lines.isEmpty());
}

// What a scan holds counts against the page's room: the tag table of a page of 200,000 elements
// ends where the room does, said to be possibly incomplete.
TEST(PageRoom, WhatAScanHoldsEndsAtThePagesRoom)
{
    const QString page = QStringLiteral("<li>item").repeated(200000);
    MatchBudget budget;
    budget.setTextCap(3 * 1024 * 1024);
    const WorkStop work(budget);
    const quint64 told = ScanNotice::count();
    CHtmlTag2 scanner;
    const qint32 found = scanner.Initialize(QStringLiteral("li"), page);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, 200000);
    EXPECT_EQ(budget.ended(), MatchBudget::End::OutOfRoom);
    EXPECT_EQ(ScanNotice::count(), told + 1);
}

// Mail addresses are marked as they are found: a text of 300,000 of them keeps no list of them, so
// a page's room does not run out on them and every one is marked.
TEST(PageRoom, MailAddressesAreMarkedWithoutAListOfThem)
{
    const QString text = QStringLiteral("a@b.jp ").repeated(300000);
    MatchBudget budget;
    budget.setTextCap(1024 * 1024);
    const WorkStop work(budget);
    LinkFinder finder;
    const QString marked = finder.FindReplace_Link(text, false);
    EXPECT_EQ(marked.count(ja(u"《")), 300000);
    EXPECT_EQ(budget.ended(), MatchBudget::End::None);
}

// The passes of the tag scanner over a whole page hold a few thousand elements at a time, and give
// what the table of all of them gives.
TEST(PageRoom, PassesOverAWholePageGiveWhatTheWholeTableGives)
{
    QString page;
    for (int i = 0; i < 30000; ++i)
        page += QStringLiteral("x%1<a href=\"/%1\">t%1</a>y<a name=n%1>z<b>").arg(i % 7);
    CHtmlTag2 whole;
    const qint32 count = whole.Initialize(QStringLiteral("a"), page);
    ASSERT_GT(count, 4096 * 3);
    QStringList replacements;
    QStringList areas;
    for (qint32 i = 1; i <= count; ++i)
        replacements.append(QStringLiteral("[%1]").arg(whole.Get_Arg(i, QStringLiteral("href"))));
    for (qint32 i = 0; i <= count; ++i)
        areas.append(whole.noTagAreaAt(i).toString());
    const QString expected = whole.Replace_Tags(replacements);

    CHtmlTag2 windows;
    EXPECT_EQ(windows.replaceEach(QStringLiteral("a"), page,
                                  [&](qint32 i) { return QStringLiteral("[%1]").arg(windows.Get_Arg(i, "href")); }),
              expected);
    QStringList given;
    EXPECT_TRUE(windows.forEach(
        QStringLiteral("a"), page,
        [&](QStringView piece) {
            given.append(piece.toString());
            return true;
        },
        [](qint32) { return true; }));
    EXPECT_EQ(given, areas);
}

} // namespace
