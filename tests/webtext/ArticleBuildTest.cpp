#include "ArticleBuildFixture.h"

#include "platform/AnsiCodec.h"
#include "platform/DownloadCancel.h"
#include "webtext/HtmlToMarkup.h"
#include "webtext/LineType.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

QString ja(const char16_t *text)
{
    return QString::fromUtf16(text);
}

TEST_F(ArticleBuild, PlainJapaneseWithoutFullStopGivesOneLinePerTextLine)
{
    const QStringList lines = build(ja(u"見出し"), ja(u"一行目\r\n二行目\n三行目"), false);
    EXPECT_EQ(result, 0);
    // The blank body-start line separates the title from the body.
    EXPECT_EQ(lines,
              (QStringList{ja(u"0|1|見出し|見出し"), ja(u"0|1|\\r\\n\\r\\n|\\r\\n\\r\\n"), ja(u"0|1|一行目|一行目"),
                           ja(u"0|0|\\r\\n二行目|\\r\\n二行目"), ja(u"0|0|\\r\\n三行目|\\r\\n三行目")}));
}

TEST_F(ArticleBuild, JapaneseSentencesSplitAtFullStopsNotAfterDigits)
{
    const QString body = ja(u"価格は1,200円。値上げ！本当？　数値は３．５です。");
    const QStringList plain = build(ja(u"t"), body, false);
    EXPECT_EQ(plain.mid(2), (QStringList{ja(u"0|1|価格は1,200円。|価格は1,200円。"), ja(u"0|0|値上げ！|値上げ！"),
                                         ja(u"0|0|本当？|本当？"), ja(u"0|0|　数値は３．５です。|　数値は３．５です。"),
                                         ja(u"0|0||")}));
    settings[51] = "1";
    const QStringList commas = build(ja(u"t"), ja(u"東京、大阪,名古屋と1,200円。"), false);
    EXPECT_EQ(commas.mid(2), (QStringList{ja(u"0|1|東京、|東京、"), ja(u"0|0|大阪,|大阪,"),
                                          ja(u"0|0|名古屋と1,200円。|名古屋と1,200円。"), ja(u"0|0||")}));
}

TEST_F(ArticleBuild, EnglishSplitsOnlyBeforeBlanksOrCapitals)
{
    // "e.g" stays whole; the full stop before a blank splits.
    const QString body = QStringLiteral("The plan, e.g. the budget, passed. Next year it grows!Then it stops.");
    const QStringList lines = build(QStringLiteral("News"), body, false);
    EXPECT_TRUE(model.IsEnglish(QString()));
    EXPECT_EQ(lines.mid(2), (QStringList{QStringLiteral("100|1|The plan, e.g.|The plan, e.g."),
                                         QStringLiteral("100|0| the budget, passed.| the budget, passed."),
                                         QStringLiteral("100|0| Next year it grows!| Next year it grows!"),
                                         QStringLiteral("100|0|Then it stops.|Then it stops.")}));
    settings[51] = "1";
    EXPECT_EQ(build(QStringLiteral("News"), QStringLiteral("One, two and three are numbers here."), false).size(), 4);
}

TEST_F(ArticleBuild, EnglishTestNeedsTwentyCharactersAndFewDoubleByteOnes)
{
    EXPECT_FALSE(model.IsEnglish(QStringLiteral("Short text here.")));
    EXPECT_TRUE(model.IsEnglish(QStringLiteral("This is a long enough English sentence.")));
    EXPECT_TRUE(model.IsEnglish(QString()));
    // 2 of 25 characters double-byte: 8 %.
    EXPECT_FALSE(model.IsEnglish(QStringLiteral("abcdefghijklmnopqrstuvw") + ja(u"日本")));
    // Marked targets do not count; the link text does.
    EXPECT_FALSE(model.IsEnglish(ja(u"&_rr;〈http://example.com/a/very/long/path/name〉&_rr;")));
    EXPECT_FALSE(model.IsEnglish(QString()));
    // An empty body does not take over the answer of the page before it.
    build(QStringLiteral("News"), QStringLiteral("This is a long enough English sentence."), false);
    EXPECT_TRUE(model.IsEnglish(QString()));
    build(QStringLiteral("News"), QString(), false);
    EXPECT_FALSE(model.IsEnglish(QString()));
}

TEST_F(ArticleBuild, EngineFlagsShapeTheReadTextsOfJapanesePlainText)
{
    const QString body = ja(u"東京、大阪\r\n  名古屋。");
    const QStringList neutral = build(ja(u"t"), body, false);
    GlobalState::instance().LhTts3000Engine = true;
    const QStringList lh = build(ja(u"t"), body, false);
    GlobalState::instance().LhTts3000Engine = false;
    GlobalState::instance().ProTalkerEngine = true;
    const QStringList pro = build(ja(u"t"), body, false);
    EXPECT_EQ(neutral.value(2), ja(u"0|1|東京、大阪\\r\\n  名古屋。|東京、大阪\\r\\n  名古屋。"));
    EXPECT_EQ(lh.value(2), ja(u"0|1|東京、大阪\\r\\n  名古屋。|東京、\\r\\n大阪\\r\\n  \\r\\n名古屋。"));
    EXPECT_EQ(pro.value(2), ja(u"0|1|東京、大阪\\r\\n  名古屋。|東京、大阪名古屋。"));
}

TEST_F(ArticleBuild, NeighbouringLinksStayInOneParagraph)
{
    const QString body = ja(u"<a href=\"/a\">短い</a>\r\n\r\n<a href=\"/b\">とても長いリンクの文字列です</a>");
    const QStringList lines = build(QString(), body, true, QStringLiteral("http://h.jp/x/y.html"));
    // Before a long link text the blank line shrinks to one line break, before a short one to one
    // space; neither makes a paragraph.
    EXPECT_EQ(lines.mid(2),
              (QStringList{ja(u"0|1||"), ja(u"1|0|〈短い〉|http://h.jp/a"), ja(u"0|0||"), ja(u"0|0|\\r\\n|\\r\\n"),
                           ja(u"1|0|〈とても長いリンクの文字列です〉|http://h.jp/b"), ja(u"0|0||")}));
    const QStringList far =
        build(QString(), ja(u"<a href=\"/a\">とても長いリンクの文字列です</a>\r\n\r\n<a href=\"/b\">短い</a>"), true,
              QStringLiteral("http://h.jp/x/y.html"));
    EXPECT_EQ(far.value(4), ja(u"0|0| | "));
}

TEST_F(ArticleBuild, PageRepeatingItsTitleReadsItOnce)
{
    const QStringList lines =
        build(ja(u"台風の進路 (更新)"), ja(u"<h1>台風の進路 (更新)</h1>\r\n<p>北上中。</p>"), true);
    EXPECT_EQ(lines, (QStringList{ja(u"0|1|台風の進路 (更新)|台風の進路 (更新)"), ja(u"0|1|\\r\\n\\r\\n|\\r\\n\\r\\n"),
                                  ja(u"0|1|北上中。|北上中。"), ja(u"0|0||")}));
}

TEST_F(ArticleBuild, BodyOverTheByteCapKeepsTheLinesBeforeIt)
{
    // 40 lines of 2,000 double-byte characters, 4,000 bytes each.
    QStringList body;
    for (int i = 0; i < 40; ++i)
        body.append(QString(2000, QChar(u'あ')));
    build(ja(u"長い"), body.join(QStringLiteral("\r\n")), false);
    EXPECT_EQ(result, 1);
    qint64 bytes = 0;
    for (qint32 i = 1; i <= model.Get_MessageMaxNum(); ++i) {
        qint32 idx = i;
        bytes += AnsiCodec::byteLength(model.Get_OrgMessage(idx));
    }
    EXPECT_LE(bytes, 65535);
    // Title (4 bytes), blank body start (4), the first text line (4,000) and 15 more of 4,002 bytes
    // make 65,038; the next line crosses the cap.
    EXPECT_EQ(model.Get_MessageMaxNum(), 18);
    EXPECT_EQ(progress.last(), 100);
    QStringList d, r, latr;
    qint32 line = 0, idx = 0, lnum = 0;
    model.Get_(d, r, latr, line, idx, lnum);
    EXPECT_EQ(d.size(), 19);
}

// A line longer than the whole cap (a body without sentence ends, or one that replace rules made
// millions of characters long) keeps what fits of it, read as it is shown: dropped whole, it would
// leave the article with nothing to read.
TEST_F(ArticleBuild, ALineLongerThanTheWholeCapKeepsWhatFits)
{
    struct Case {
        const char *name;
        QString lead;
        QString line;
    };
    const Case cases[] = {
        {"the whole body", QString(), QString(1000000, QChar(u'あ'))},
        {"after a sentence", ja(u"前書きです。\r\n"), ja(u"あい").repeated(500000)},
        // Each pair is one "?" in the code page: the cut never halves one.
        {"of surrogate pairs", QString(), QStringLiteral("😀").repeated(100000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build(ja(u"長い"), c.lead + c.line, false);
        EXPECT_EQ(result, 1);
        const qint32 last = model.Get_MessageMaxNum();
        qint32 idx = last;
        const QString shown = model.Get_OrgMessage(idx);
        idx = last;
        EXPECT_EQ(model.Get_ReadMessage(idx), shown);
        ASSERT_GT(shown.size(), 30000);
        // A line after the first begins with its line break.
        EXPECT_TRUE(c.line.startsWith(shown.startsWith(QStringLiteral("\r\n")) ? shown.mid(2) : shown));
        qint64 bytes = 0;
        for (qint32 i = 2; i <= last; ++i) {
            qint32 at = i;
            bytes += AnsiCodec::byteLength(model.Get_OrgMessage(at));
        }
        EXPECT_LE(bytes, 65535);
        EXPECT_GE(bytes, 65534);
    }
}

TEST_F(ArticleBuild, ProgressRisesToAHundred)
{
    build(ja(u"t"), ja(u"<p>一。</p><a href=\"/x\">x</a><p>二。</p>"), true);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 1);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(ArticleBuild, AnchorInTheUrlBecomesTheStartingPoint)
{
    build(ja(u"t"), ja(u"<p>前文。</p><a name=\"sec2\">第二節</a><p>本文。</p>"), true,
          QStringLiteral("http://h.jp/p.html#sec2"));
    const qint32 anchor = model.Get_Index() + 1;
    EXPECT_EQ(model.Get_LineType(anchor), LineType::Anchor);
    qint32 idx = anchor;
    EXPECT_EQ(model.Get_OrgMessage(idx), ja(u"第二節"));
    EXPECT_EQ(model.Get_ReadMessage(idx), QStringLiteral("sec2"));
}

TEST_F(ArticleBuild, BadInputGivesLinesNeverACrash)
{
    const QStringList bodies{QString(),
                             QStringLiteral("<p><br><div></div></p>"),
                             QStringLiteral("&#99999999; &#x; &amp"),
                             ja(u"〈〈〈《《〔〕〕 <a href=>"),
                             QStringLiteral("<a href=\"x\"><a name=y></a"),
                             QString::fromLatin1("\x82\xa0\x82\xa2\x93\xfa")};
    for (const QString &body : bodies) {
        for (bool html : {true, false}) {
            build(QStringLiteral("T"), body, html);
            EXPECT_GE(result, 0) << body.toStdString();
            EXPECT_GE(model.Get_MessageMaxNum(), 1);
        }
    }
}

TEST_F(ArticleBuild, QuoteBlocksAreReadWithoutSignsAndAnnounced)
{
    const QString body = QStringLiteral("Hi\r\n> one\r\n> two\r\nBye");
    settings[42] = "0";
    const QStringList silent = build(QStringLiteral("t"), body, false);
    EXPECT_EQ(silent.mid(4, 2),
              (QStringList{QStringLiteral("5|1|> one|one"), QStringLiteral("5|0|\\r\\n> two|\\r\\ntwo")}));
    settings[42] = "1";
    const QStringList told = build(QStringLiteral("t"), body, false);
    EXPECT_EQ(told.mid(4, 2),
              (QStringList{ja(u"5|1|> one|(1段目引用開始)one"), ja(u"5|0|\\r\\n> two|\\r\\ntwo(1段目引用おわり)")}));
}

// Quote signs by the hundred (a page whose ">" replace rules multiplied): the line is read in a
// quote's voice at the deepest level a line's kind holds, and no mark is left in what is said.
TEST_F(ArticleBuild, AQuoteDeeperThanALineKindHoldsIsReadAtTheDeepest)
{
    // The block runs to the end, so the line holds start marks only.
    build(ja(u"t"), ja(u"前文。\r\n") + QString(400, u'＞') + ja(u"深い引用"), false);
    qint32 quoted = 0;
    for (qint32 i = 1; i <= model.Get_MessageMaxNum(); ++i) {
        qint32 idx = i;
        if (model.Get_OrgMessage(idx).contains(ja(u"深い引用")))
            quoted = i;
    }
    ASSERT_GT(quoted, 0);
    EXPECT_EQ(model.Get_LineType(quoted), LineType::QuoteBase + 99);
    qint32 idx = quoted;
    const QString read = model.Get_ReadMessage(idx);
    EXPECT_TRUE(read.contains(ja(u"(99段目引用開始)深い引用"))) << qPrintable(read.right(40));
    EXPECT_FALSE(read.contains(QStringLiteral("&&"))) << qPrintable(read.right(40));
}

TEST_F(ArticleBuild, FiveMegabytePageIsCutAtTheByteCap)
{
    const QString story = ja(u"<h2><a href=\"/n\">見出し</a></h2><p>本文です。&amp;続き、<br>mail@example.jp</p>\r\n");
    QString page = story.repeated(5 * 1024 * 1024 / (story.size() * 2));
    QElapsedTimer timer;
    timer.start();
    build(ja(u"大きな頁"), page, true);
    EXPECT_EQ(result, 1);
    EXPECT_GT(model.Get_MessageMaxNum(), 1000);
    EXPECT_LT(timer.elapsed(), 60000);
}

// Nothing in an article page may take quadratic time: the pages come from anywhere.
TEST_F(ArticleBuild, BrokenMarkupStaysFast)
{
    const QStringList bodies{QStringLiteral("<h1 ").repeated(100000), QStringLiteral("<th ").repeated(100000),
                             QStringLiteral("<!--").repeated(100000),
                             QStringLiteral("a") + QString(200000, u' ') + QStringLiteral("b"),
                             QStringLiteral("<option ").repeated(50000)};
    for (const QString &body : bodies) {
        QElapsedTimer timer;
        timer.start();
        build(QStringLiteral("T"), body, true);
        EXPECT_LT(timer.elapsed(), 3000) << body.left(10).toStdString();
    }
}

TEST(HtmlToMarkupSteps, HeadingStartTagsBecomeHeadlineMarks)
{
    const QString mark = QStringLiteral("\r\n\r\n&_hl;&_rr;");
    EXPECT_EQ(HtmlToMarkup::headingStarts(QStringLiteral("<h2>A<H3 class=x>B< th\n>C<hr><html><th1>")),
              mark + "A" + mark + "B" + mark + "C<hr><html><th1>");
    EXPECT_EQ(HtmlToMarkup::headingStarts(QStringLiteral("<h1 <h1 x>")), mark);
    QElapsedTimer timer;
    timer.start();
    const QString broken = QStringLiteral("<h1 ").repeated(100000);
    EXPECT_EQ(HtmlToMarkup::headingStarts(broken), broken);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(HtmlToMarkupSteps, CommentsGoUnlessUnclosed)
{
    EXPECT_EQ(HtmlToMarkup::removeComments(QStringLiteral("a<!-- x -->b<!---->c<!-->d")), QStringLiteral("abcd"));
    EXPECT_EQ(HtmlToMarkup::removeComments(QStringLiteral("a<!-- open")), QStringLiteral("a<!-- open"));
    // A comment start that forms where a comment was cut out is a comment too.
    EXPECT_EQ(HtmlToMarkup::removeComments(QStringLiteral("<!<!--x-->-- y -->z")), QStringLiteral("z"));
}

struct HtmlCase {
    const char *name;
    std::map<int, QString> settings;
    QString html;
    QStringList lines; // lines after the title
};

class HtmlConversion : public ArticleBuild, public ::testing::WithParamInterface<HtmlCase>
{
};

TEST_P(HtmlConversion, GivesTheLines)
{
    for (const auto &[index, value] : GetParam().settings)
        settings[index] = value;
    const QStringList lines = build(QString(), GetParam().html, true, QStringLiteral("http://h.jp/dir/page.html"));
    EXPECT_EQ(lines.mid(2), GetParam().lines);
}

// The lines after the title and the blank body-start line. Link marks stand on lines of their own,
// so the lines around them can be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlConversion,
    ::testing::Values(
        HtmlCase{"Heading",
                 {},
                 ja(u"前<h2>見出し</h2>後"),
                 {ja(u"0|1|前|前"), ja(u"0|0|\\r\\n|\\r\\n"), ja(u"3|0|\\r\\n|\\r\\n"), ja(u"0|0|見出し|見出し"),
                  ja(u"0|0|\\r\\n|\\r\\n"), ja(u"0|0|\\r\\n後|\\r\\n後")}},
        HtmlCase{"RelativeLinkWithText",
                 {},
                 ja(u"<a href=\"../x.html\">続き</a>"),
                 {ja(u"0|1||"), ja(u"1|0|〈続き〉|http://h.jp/x.html"), ja(u"0|0||")}},
        HtmlCase{"LinkTextInRunningText",
                 {{53, "0"}},
                 ja(u"<a href=\"/x\">続き</a>"),
                 {ja(u"0|1|続き(|続き("), ja(u"1|0|http://h.jp/x|http://h.jp/x"), ja(u"0|0|)|)")}},
        HtmlCase{"MailWithEscape",
                 {},
                 ja(u"<a href=\"mailto:a%40b.jp\">窓口</a>"),
                 {ja(u"0|1||"), ja(u"2|0|《窓口》|a@b.jp"), ja(u"0|0||")}},
        HtmlCase{"ScriptCallKeepsText", {}, ja(u"<a href=\"javascript:go()\">押す</a>"), {ja(u"0|1|押す|押す")}},
        // A scheme broken up by tabs, line ends or spaces is still that scheme.
        HtmlCase{"ScriptCallWithTab", {}, ja(u"<a href=\"java\tscript:go()\">押す</a>"), {ja(u"0|1|押す|押す")}},
        HtmlCase{
            "ScriptCallWithBreaks", {}, ja(u"<a href=\"\r\njava\r\nscript:go()\">押す</a>"), {ja(u"0|1|押す|押す")}},
        HtmlCase{"ScriptCallWithSpaces", {}, ja(u"<a href=\" java script:go()\">押す</a>"), {ja(u"0|1|押す|押す")}},
        HtmlCase{"DataSchemeWithTab", {}, ja(u"<a href=\"da&#9;ta:text/html,x\">押す</a>"), {ja(u"0|1|押す|押す")}},
        HtmlCase{"RelativeLinkWithSpace",
                 {},
                 ja(u"<a href=\" my page.html \">続き</a>"),
                 {ja(u"0|1||"), ja(u"1|0|〈続き〉|http://h.jp/dir/my%20page.html"), ja(u"0|0||")}},
        HtmlCase{"WebLinkWithSpacesAround",
                 {},
                 ja(u"<a href=\"\t http://h.jp/a \">続き</a>"),
                 {ja(u"0|1||"), ja(u"1|0|〈続き〉|http://h.jp/a"), ja(u"0|0||")}},
        HtmlCase{"ImageAlts",
                 {},
                 ja(u"<a href=\"/m\"><img alt=\"地図\"><img alt=\"\"><img alt=\"写真\"></a>"),
                 {ja(u"0|1||"), ja(u"1|0|〈地図・写真〉|http://h.jp/m"), ja(u"0|0||")}},
        HtmlCase{"TextlessLinkKept",
                 {{54, "1"}},
                 ja(u"<a href=\"/m\"></a>"),
                 {ja(u"0|1||"), ja(u"1|0|http://h.jp/m|http://h.jp/m"), ja(u"0|0||")}},
        HtmlCase{"TextlessLinkDropped", {}, ja(u"前<a href=\"/m\"></a>後"), {ja(u"0|1|前後|前後")}},
        HtmlCase{"AreaWithoutAlt",
                 {{59, "2"}},
                 ja(u"<map><area href=\"/p\"></map>"),
                 {ja(u"0|1||"), ja(u"1|0|〈map1:〉|http://h.jp/p"), ja(u"0|0||")}},
        HtmlCase{"AreaWithoutAltDropped", {}, ja(u"<map><area href=\"/p\"></map>"), {ja(u"0|1||")}},
        HtmlCase{"AreasOff", {{59, "0"}}, ja(u"<map><area href=\"/p\" alt=\"駅\"></map>"), {ja(u"0|1||")}},
        HtmlCase{"OrderedListTypeA", {}, ja(u"<ol type=\"A\"><li>x<li>y</ol>"), {ja(u"0|1|(A)x(B)y|(A)x(B)y")}},
        HtmlCase{"NamedAnchorBeforeLink",
                 {},
                 ja(u"<a name=\"n1\" href=\"/z\">先</a>"),
                 {ja(u"0|1||"), ja(u"4|0||n1"), ja(u"1|0|〈先〉|http://h.jp/z"), ja(u"0|0||")}},
        HtmlCase{"LinkTextSpaces",
                 {},
                 ja(u"<a href=\"/a\">NEW 　 YORK</a><a href=\"/b\">日本 の 話</a>"),
                 {ja(u"0|1||"), ja(u"1|0|〈NEW YORK〉|http://h.jp/a"), ja(u"0|0| | "),
                  ja(u"1|0|〈日本の話〉|http://h.jp/b"), ja(u"0|0||")}},
        HtmlCase{"OptionWithoutAttributesStays", {}, ja(u"<option value=1>一<option>二"), {ja(u"0|1|二|二")}},
        HtmlCase{"ScriptAndStyleSilent",
                 {},
                 ja(u"<script>var a='読む';</script><style>p{}</style>本文"),
                 {ja(u"0|1|本文|本文")}}),
    [](const ::testing::TestParamInfo<HtmlCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A title as long as the article's cap leaves the body its room: the article is read, not said to
// hold no sentence.
TEST_F(ArticleBuild, AVeryLongTitleKeepsTheBody)
{
    const QStringList lines = build(QString(70000, QLatin1Char('t')), ja(u"本文です。"), false);
    EXPECT_GE(result, 0);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.join(u'\n').contains(ja(u"本文です。")));
}

// Esc while a large page is made into lines gives the page up as a whole, as a stopped download:
// a page of links, a page without tags, a page that is one unclosed comment or script.
TEST_F(ArticleBuild, AStopGivesALargePageUp)
{
    QString links;
    for (int i = 0; i < 100000; ++i)
        links += QStringLiteral("<a href=\"/n/%1.html\">link %1</a>\n").arg(i);
    QString words;
    for (int i = 0; i < 200000; ++i)
        words += QStringLiteral("word %1. ").arg(i);
    const QString pages[] = {links, words, QStringLiteral("<!--") + words, QStringLiteral("<script>") + words};
    for (const QString &page : pages) {
        SCOPED_TRACE(page.left(20).toStdString());
        QTimer::singleShot(0, [] { DownloadCancel::request(); });
        EXPECT_EQ(model.InitInstance(QStringLiteral("title"), page, QStringLiteral("http://127.0.0.1/"), true), -1);
        EXPECT_EQ(model.Get_MessageMaxNum(), 0);
    }
}

} // namespace
