#pragma once

#include <QList>
#include <QString>

#include <optional>

class CHttp;
class CUrl;
class RuleFileReader;

// Finds a rule-file source's categories on its list pages: each match of the category expression
// is one category link, made absolute against the list page's final URL, named by the name
// template. All or nothing: when a list page gives no text or no match, no category is kept, so a
// half list never renumbers the categories that bookmarks point to; the caller tries again later.
class CategoryDiscovery
{
public:
    struct Found {
        QString url;
        QString name;
        // The 1-based number of the list page it was found on.
        int listIndex = 0;
    };
    // What list pages are asked for with: their folder, or their site's root.
    enum class Referer { Folder, SiteRoot };

    // Every category of every list page, in page order, each URL once (the first name counts).
    // A match yields nothing when it has no link, when a template names a group the expression
    // lacks, or when its link may not be followed (SiteLinks::isFollowable).
    static std::optional<QList<Found>> run(const RuleFileReader &rules, CHttp &http, CUrl &urls, Referer referer);

    // A category count crosses the interface as a 16-bit number.
    static constexpr qsizetype kMaxCategories = 32767;
    // Matches taken from one page at most, so a pattern matching nearly everywhere on a huge page
    // stops there.
    static constexpr qsizetype kMatchLimit = 2 * 32767;
};
