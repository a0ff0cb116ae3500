#pragma once

#include "platform/RegExp.h"

#include <QString>

// Questions about URLs answered from their text alone: the parts, the home page, the folder, the
// referer form, the scheme and the absolute form of a link. No part is decoded or normalised.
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
    QString Get_AbsoluteURL(const QString &child_url, const QString &parent_url);

private:
    // The text with the first match of `pattern` replaced by `replacement`.
    QString replaceFirst(const QString &text, const QString &pattern, const QString &replacement);
    // The parent's scheme and host ($1 of the absolute pattern) or its scheme alone ($2), the rest of
    // its first line dropped; a parent that is not absolute comes back unchanged.
    QString absolutePart(const QString &parent_url, bool withHost);

    RegExp m_regexp;
};
