#pragma once

#include "platform/RegExp.h"

#include <QString>

// Finds web, file and mail addresses in running text and writes them as link and mail marks, each on
// a line of its own: "&_rr;〈address〉&_rr;" and "&_rr;《address》&_rr;". For a stretch of an HTML
// body it first turns line-breaking tags into line breaks, drops the other tags and tabs and decodes
// character references.
class LinkFinder
{
public:
    QString FindReplace_Link(const QString &str, bool is_html);

private:
    QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
    QString markMail(const QString &text, bool is_html);

    RegExp m_regex;
};
