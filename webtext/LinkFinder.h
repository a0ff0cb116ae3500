#pragma once

#include "platform/RegExp.h"

#include <QString>

namespace ReadingCap {
class Shown;
}

// Finds web, file and mail addresses in running text and writes them as link and mail marks, each on
// a line of its own: "&_rr;〈address〉&_rr;" and "&_rr;《address》&_rr;". For a stretch of an HTML
// body it first turns line-breaking tags into line breaks, drops the other tags and tabs and decodes
// character references (a bracket of the marks that a reference names is written as the page's own
// brackets are, so a page cannot make marks of its own).
class LinkFinder
{
public:
    // With `shown`, the text counts there (ReadingCap::Shown) before any address is marked, and only
    // as much of it as can still be read is marked and given back.
    QString FindReplace_Link(const QString &str, bool is_html, ReadingCap::Shown *shown = nullptr);

private:
    QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
    QString markMail(const QString &text, bool is_html);

    RegExp m_regex;
};
