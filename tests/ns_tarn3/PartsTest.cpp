/*
 * Exercises InlineArticles::cut on its own. A page is cut into parts between start and end keys,
 * and each part into chunks at the delimiter. The news expression's last match in each chunk
 * becomes one article through the title and body templates. The cases trace where the search
 * resumes when a key is missing, and what empty keys or an empty delimiter do.
 */
#include "platform/RegExp.h"
#include "plugins/ns_tarn3/InlineArticles.h"
#include "webtext/CCharRef.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Articles are "[title|body]"; the news expression takes both.
QStringList articlesOf(const QString &page, const QList<InlineArticles::Part> &parts, const QString &delimiter)
{
    RegExp news;
    news.Global = true;
    news.IgnoreCase = true;
    news.Pattern = QStringLiteral("\\[([^|\\]]*)\\|([^\\]]*)\\]");
    CCharRef charRef;
    charRef.InitInstance();
    QStringList found;
    // Title from group 1, body from group 2; bodies come back with "\r\n" in front, as every
    // expected string shows.
    const InlineArticles::Rules rules{parts, delimiter, QStringLiteral("$1"), QStringLiteral("$2")};
    MatchBudget budget;
    for (const InlineArticles::Article &a : InlineArticles::cut(page, rules, news, budget, charRef))
        found << a.title + QLatin1Char('=') + a.body;
    return found;
}

TEST(InlineArticleParts, PartsAndChunks)
{
    struct Case {
        const char *name;
        QString page;
        QList<InlineArticles::Part> parts;
        QString delimiter;
        QStringList articles;
    };
    // With the single part <A>..<END> and ";", this page is cut into "[a1|x]", "[a2|y]<B>[b1|z]",
    // "", "  " and "[b2|w]<C>[c1|v]". The blank chunks give nothing, and each of the others gives
    // its last match: a1, b1 and c1.
    const QString page = QStringLiteral("top [t0|b0] <A>[a1|x];[a2|y]<B>[b1|z];;  ;[b2|w]<C>[c1|v]<END> tail");
    // With no delimiter a part is one chunk, so "[a1|x];[a2|y]" yields a2 and "[b1|z];;
    // ;[b2|w]<C>[c1|v]" yields c1. An empty start key matches where the search stands, here
    // position 0, so the part "top [t0|b0] " yields t0.
    const Case cases[] = {
        {"one part, chunks at the delimiter, blank ones skipped, the last match of each",
         page,
         {{"<A>", "<END>"}},
         ";",
         {"a1=\r\nx", "b1=\r\nz", "c1=\r\nv"}},
        {"an end key equal to the next start key: parts follow without a gap",
         page,
         {{"<A>", "<B>"}, {"<B>", "<C>"}, {"<C>", "<END>"}},
         ";",
         {"a1=\r\nx", "a2=\r\ny", "b1=\r\nz", "b2=\r\nw", "c1=\r\nv"}},
        {"part 2's start key missing: part 3 searched from where part 1 ended",
         page,
         {{"<A>", "<B>"}, {"<none>", "<C>"}, {"<B>", "<C>"}},
         ";",
         {"a1=\r\nx", "a2=\r\ny", "b1=\r\nz", "b2=\r\nw"}},
        {"an end key missing: nothing, and the next part searched from after its start key",
         page,
         {{"<A>", "<none>"}, {"<B>", "<C>"}},
         ";",
         {"b1=\r\nz", "b2=\r\nw"}},
        {"an end key right at the start key's end gives no part",
         QStringLiteral("<A><B>[a|b]<B>"),
         {{"<A>", "<B>"}, {"<B>", "<B>"}},
         ";",
         {"a=\r\nb"}},
        {"empty start key: found where the search stands", page, {{"", "<A>"}}, ";", {"t0=\r\nb0"}},
        {"empty end key: never found after the start key", page, {{"<A>", ""}}, ";", {}},
        {"empty delimiter: each part one chunk, its last match the article",
         page,
         {{"<A>", "<B>"}, {"<B>", "<END>"}},
         "",
         {"a2=\r\ny", "c1=\r\nv"}},
        {"a chunk that does not match gives nothing",
         QStringLiteral("<A>[a|b];no article;[c|d]<B>"),
         {{"<A>", "<B>"}},
         ";",
         {"a=\r\nb", "c=\r\nd"}},
        {"no parts: no article", page, {}, ";", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(articlesOf(c.page, c.parts, c.delimiter), c.articles);
    }
}

TEST(InlineArticleParts, TitlesAreDecodedBodiesAreNotAndGroupTwelveIsGroupTwelve)
{
    RegExp news;
    news.Global = true;
    // Twelve groups, so $12 must be taken as group 12, not as group 1 followed by a 2.
    news.Pattern = QStringLiteral("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)<([^>]*)>");
    CCharRef charRef;
    charRef.InitInstance();
    // The title template names groups 12 and 1, and the body adds $0.
    const InlineArticles::Rules rules{{{"[", "]"}}, QString(), QStringLiteral("$12 $1"), QStringLiteral("$12|$1|$0")};
    MatchBudget budget;
    const QList<InlineArticles::Article> found =
        InlineArticles::cut(QStringLiteral("[abcdefghijk<A&amp;B $1>]"), rules, news, budget, charRef);
    ASSERT_EQ(found.size(), 1);
    // Text put in is never read again; a reference to a missing group stays as typed.
    EXPECT_EQ(found.at(0).title, QStringLiteral("A&B $1 a"));
    // The body keeps &amp; encoded, while the title above had it decoded.
    EXPECT_EQ(found.at(0).body, QStringLiteral("\r\nA&amp;B $1|a|$0"));
}

} // namespace
