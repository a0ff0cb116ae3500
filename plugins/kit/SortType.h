#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// The order a rule or feed file's SortType value gives a new headline list: "1" reverses the page
// or feed order, "2" sorts by title ascending, "3" descending, both ignoring letter case with the
// system locale's comparison; any other value keeps the order. Whole items move, so each headline
// keeps its own article.
class SortType
{
public:
    // Below zero when `a` sorts before `b`.
    static int compareTitles(const QString &a, const QString &b);

    template <typename Item, typename TitleOf>
    static void apply(QList<Item> &items, const QString &sortType, TitleOf titleOf)
    {
        if (items.size() < 2)
            return;
        if (sortType == QLatin1String("1")) {
            std::reverse(items.begin(), items.end());
        } else if (sortType == QLatin1String("2") || sortType == QLatin1String("3")) {
            const bool ascending = sortType == QLatin1String("2");
            std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
                const int order = compareTitles(titleOf(a), titleOf(b));
                return ascending ? order < 0 : order > 0;
            });
        }
    }
};
