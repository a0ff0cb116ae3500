#pragma once

#include "platform/RegExp.h"

#include <QString>

// Questions about URLs answered from their text alone: the parts, the home page, the folder, the
// referer form and the scheme, none of them decoded or normalised; and the absolute form of a link,
// joined as browsers join it (HttpTarget::resolve).
class CUrl
{
public:
    CUrl();

    // The program-wide instance, created on first use.
    static CUrl &global();

    void InitInstance();
    // A URL that is not scheme://host... gives the whole URL in all four parts.
    void Get_Parts(const QString &url, QString &protocol, QString &host, QString &object, QString &anchor);
    QString Get_HomeURL(const QString &url);
    QString Get_BaseURL(const QString &url) const;
    QString Get_RefererURL(const QString &url) const;
    QString Get_Protocol(const QString &url);
    // The link `child_url` found on the page at `parent_url`, as HttpTarget::resolve joins them.
    QString Get_AbsoluteURL(const QString &child_url, const QString &parent_url);

private:
    // The text with the first match of `pattern` replaced by `replacement`.
    QString replaceFirst(const QString &text, const QString &pattern, const QString &replacement);

    RegExp m_regexp;
};
