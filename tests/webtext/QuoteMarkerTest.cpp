#include "webtext/QuoteMarker.h"
#include "platform/ProgressHook.h"
#include "webtext/CMessageData.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <random>

namespace
{

QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The marking done the plain way: one pass over all lines per level, then one sign off every line.
QString literalMarkQuotes(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const bool endsWithLineBreak = text.endsWith("\r\n");
    QString work = "\r\n" + text;
    QStringList lines = work.split("\r\n");
    const int n = int(lines.size()) - 1;
    QStringList prefix(n + 1), suffix(n + 1);
    RegExp anyQuote;
    anyQuote.Pattern = q(u"\r\n[>＞] {0,1}");
    anyQuote.Global = true;
    RegExp lineQuote;
    lineQuote.Pattern = q(u"^[>＞]([>＞ 　\\t]*)(.*)");
    int level = 0;
    while (anyQuote.Test(work)) {
        ++level;
        bool open = false;
        for (int j = 0; j <= n; ++j) {
            const QList<RegExpMatch> m = lineQuote.Execute(lines.at(j));
            if (!open && !m.isEmpty() && !m.first().SubMatches.value(1).isEmpty()) {
                prefix[j] += q(u"<&&引") + QString::number(level) + q(u"用");
                open = true;
            } else if (open && !(lines.at(j).startsWith(u'>') || lines.at(j).startsWith(u'＞'))) {
                suffix[j - 1].prepend(q(u"引") + QString::number(level) + q(u"用&&>"));
                open = false;
            }
        }
        work = anyQuote.Replace(work, "\r\n");
        lines = work.split("\r\n");
    }
    QString out;
    for (int j = 1; j <= n; ++j)
        out += prefix.at(j) + lines.at(j) + suffix.at(j) + "\r\n";
    if (endsWithLineBreak)
        out.chop(2);
    RegExp endMark;
    endMark.Pattern = q(u"&_rr;(引[0-9]{1,2}用&&>)");
    endMark.Global = true;
    return endMark.Replace(out, "$1&_rr;");
}

struct QuoteCase {
    const char16_t *in;
    const char16_t *out;
};

class QuoteMarking : public ::testing::TestWithParam<QuoteCase>
{
};

TEST_P(QuoteMarking, MarksBlocksAndDropsTheSigns)
{
    QuoteMarker marker;
    const QString in = q(GetParam().in);
    EXPECT_EQ(marker.Mark_Quotes(in), q(GetParam().out));
    EXPECT_EQ(literalMarkQuotes(in), q(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteMarking,
    ::testing::Values(
        QuoteCase{u"", u""},
        QuoteCase{u"Hi\r\n\r\n> a\r\n> b\r\n\r\nBye\r\n", u"Hi\r\n\r\n<&&引1用a\r\nb引1用&&>\r\n\r\nBye\r\n"},
        // Full-width signs; only one space after each sign goes.
        QuoteCase{u"＞  a\r\n＞b\r\nc", u"<&&引1用 a\r\nb引1用&&>\r\nc\r\n"},
        // Two levels: outer start first on one line, inner end first on one line.
        QuoteCase{u">> x\r\nd", u"<&&引1用<&&引2用x引2用&&>引1用&&>\r\nd\r\n"},
        QuoteCase{u"> a\r\n>> b\r\n> c\r\nd\r\n", u"<&&引1用a\r\n<&&引2用b引2用&&>\r\nc引1用&&>\r\nd\r\n"},
        // Lines of nothing but signs and blanks never open a block, but stay inside one.
        QuoteCase{u">\r\n> \r\n>>\u3000\r\nx\r\n", u"\r\n\r\n\u3000\r\nx\r\n"},
        QuoteCase{u"> a\r\n>\r\n> b\r\nx", u"<&&引1用a\r\n\r\nb引1用&&>\r\nx\r\n"},
        // A block running to the end has no end mark.
        QuoteCase{u"a\r\n> b\r\n> c", u"a\r\n<&&引1用b\r\nc\r\n"},
        // A sign not at the start of a line is text.
        QuoteCase{u"a > b\r\n", u"a > b\r\n"},
        // An end mark after a line split moves in front of it.
        QuoteCase{u"> a&_rr;\r\nb", u"<&&引1用a引1用&&>&_rr;\r\nb\r\n"}));

TEST(QuoteMarking, NulCharactersAndLoneSurrogatesAreTextLikeAnyOther)
{
    const QChar nul(0), high(0xD800), low(0xDC00);
    QuoteMarker marker;
    EXPECT_EQ(marker.Mark_Quotes(QString("> ") + nul + "\r\n> " + high + "\r\n" + low),
              q(u"<&&引1用") + nul + "\r\n" + high + q(u"引1用&&>") + "\r\n" + low + "\r\n");
}

TEST(QuoteMarking, AgreesWithThePlainMarkingOnRandomReplies)
{
    const QStringList pieces = {">",    ">",     "> ",   q(u"＞"), " ",    q(u"\u3000"), "\t", "a",
                                "text", "&_rr;", "\r\n", "\r\n",   "\r\n", "\n",         "\r"};
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> length(0, 30);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    QuoteMarker marker;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = length(rng); n > 0; --n)
            text += pieces.at(pick(rng));
        ASSERT_EQ(marker.Mark_Quotes(text), literalMarkQuotes(text)) << text.toStdString();
    }
}

TEST(QuoteMarking, ReportsTheBuildProgressLineByLine)
{
    QList<qint64> reports;
    GlobalDef_ex::setProgressReporter([&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 100);
        reports.append(done);
    });
    CMessageData model;
    EXPECT_EQ(model.Mark_Quotes("> a\r\nb\r\nc\r\nd"), q(u"<&&引1用a引1用&&>\r\nb\r\nc\r\nd\r\n"));
    GlobalDef_ex::setProgressReporter({});
    EXPECT_EQ(reports, (QList<qint64>{39, 46, 53, 60}));
    EXPECT_FLOAT_EQ(model.Get_Progress(), 0.6f);
}

TEST(QuoteMarking, DeepAndLongQuotesFinish)
{
    QuoteMarker marker;
    QElapsedTimer timer;
    timer.start();
    // One line quoted 100,000 levels deep, and 50,000 quoted lines.
    const QString deep = marker.Mark_Quotes(QString(">").repeated(100000) + "x\r\ny");
    EXPECT_TRUE(deep.startsWith(q(u"<&&引1用<&&引2用")));
    EXPECT_TRUE(deep.endsWith(q(u"引2用&&>引1用&&>\r\ny\r\n")));
    const QString many = marker.Mark_Quotes(QString("> > line\r\n").repeated(50000) + "end");
    EXPECT_TRUE(many.startsWith(q(u"<&&引1用<&&引2用line\r\nline")));
    EXPECT_LT(timer.elapsed(), 30000);
}

} // namespace
