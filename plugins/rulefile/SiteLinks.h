#pragma once

#include <QString>

class CUrl;

// How the rule-file scrapers take links from the pages they download.
class SiteLinks
{
public:
    // The first href attribute's value in a matched text (quotes dropped), "" when it has none. This
    // is how a blank URL template is read.
    static QString hrefOf(const QString &matchedText);

    // A link found on a page of the web leads only to the web: a page must not send the plug-in
    // into the user's own files or to another scheme. A page read from a file (the rule file's own
    // choice) may lead to files as well.
    static bool isFollowable(const QString &link, const QString &foundOn);

    // The link made absolute against the page it was found on, as browsers join it
    // (CUrl::Get_AbsoluteURL). A link that names another scheme ("mailto:", "javascript:") stays as
    // it is: joined to the page's folder it would turn into a web address of the site that was never
    // meant.
    static QString absolute(CUrl &urls, const QString &link, const QString &page);

    // The URL up to and including its last "/".
    static QString folderOf(const QString &url);
    // Scheme, slashes, host and the slash after the host; a URL without them is its own root.
    static QString siteRootOf(const QString &url);
    // The URL cut before its first "?".
    static QString withoutQuery(const QString &url);

    // Whether the template holds a reference ("$" and a digit from 1 to 9) that a match with
    // `groups` groups cannot fill: the template filler leaves such a reference as typed.
    static bool namesMissingGroup(const QString &pattern, qsizetype groups);

    static bool isWebUrl(const QString &url);
    static bool isFileUrl(const QString &url);
};
