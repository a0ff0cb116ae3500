#include "plugins/ns_tarn3/InlineArticles.h"

#include "platform/RegExp.h"
#include "plugins/kit/TemplateFill.h"
#include "webtext/CCharRef.h"

namespace {

bool isBlank(QStringView chunk)
{
    for (const QChar c : chunk) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

} // namespace

QList<QStringView> InlineArticles::parts(const QString &page, const QList<Part> &parts, MatchBudget &budget)
{
    QList<QStringView> texts;
    qsizetype pos = 0;
    for (const Part &part : parts) {
        if (!budget.keepGoing())
            break;
        // An empty start key is found right where the search stands.
        const qsizetype start = page.indexOf(part.start, pos, Qt::CaseSensitive);
        if (start < 0)
            continue;
        pos = start + part.start.size();
        // An empty end key would be found at the position itself, which gives no text.
        const qsizetype end = page.indexOf(part.end, pos, Qt::CaseSensitive);
        if (end > pos) {
            texts.append(QStringView(page).mid(pos, end - pos));
            pos = end;
        }
    }
    return texts;
}

QList<InlineArticles::Article> InlineArticles::cut(const QString &page, const Rules &rules, RegExp &news,
                                                   MatchBudget &budget, CCharRef &charRef)
{
    QList<Article> articles;
    // What is kept counts against a cap made from the whole page, not from its first article.
    budget.capFrom(page.size());
    for (const QStringView part : parts(page, rules.parts, budget)) {
        const QList<QStringView> chunks =
            rules.delimiter.isEmpty() ? QList<QStringView>{part} : part.split(rules.delimiter, Qt::KeepEmptyParts);
        for (const QStringView chunk : chunks) {
            if (isBlank(chunk))
                continue;
            if (articles.size() >= kMaxArticles || !budget.keepGoing())
                return articles;
            const QList<RegExpMatch> matches = news.Execute(chunk.toString(), kMaxArticles);
            // A page whose pattern ran out of time, or that the user stopped, ends here.
            if (news.cutShort())
                return articles;
            if (matches.isEmpty())
                continue;
            // A chunk is one article however often it matches: its last match decides.
            const RegExpMatch &last = matches.last();
            Article article{charRef.decode(TemplateFill::fill(rules.titleTemplate, last.SubMatches, budget)),
                            QStringLiteral("\r\n") + TemplateFill::fill(rules.bodyTemplate, last.SubMatches, budget)};
            // An article made only in part, the page's room for what it keeps spent, is not listed.
            if (budget.full())
                return articles;
            articles.append(std::move(article));
        }
    }
    return articles;
}
