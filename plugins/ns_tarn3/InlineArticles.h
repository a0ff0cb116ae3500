#pragma once

#include <QList>
#include <QString>

class CCharRef;
class MatchBudget;
class RegExp;

// Cuts the articles out of a category page that carries them whole. The page is cut into parts by
// start and end keys (each start key searched from where the part before it left off, its end key
// strictly after it; the end key stays in the text, so it can serve as the next start key), each
// part into chunks at the delimiter, and a chunk that the news expression matches is one article,
// filled from its last match. Blank chunks are skipped.
class InlineArticles
{
public:
    struct Part {
        QString start;
        QString end;
    };
    struct Rules {
        QList<Part> parts;
        QString delimiter;
        QString titleTemplate;
        QString bodyTemplate;
    };
    struct Article {
        // Character references decoded.
        QString title;
        // CR LF and the filled body template, character references still in.
        QString body;
    };

    // `news` holds the news expression, set to ignore case and find all matches, and works under
    // `budget`, the page's, which the search for the keys counts against too.
    static QList<Article> cut(const QString &page, const Rules &rules, RegExp &news, MatchBudget &budget,
                              CCharRef &charRef);

    // The texts of the parts, in order; a part whose keys are not both found has none. Once
    // `budget` is spent, the parts not reached have none either.
    static QList<QStringView> parts(const QString &page, const QList<Part> &parts, MatchBudget &budget);

    // Articles taken from one page at most.
    static constexpr qsizetype kMaxArticles = 2 * 32767;
};
