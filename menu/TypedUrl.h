#pragma once

#include <QString>

// Addresses made of what the user types in the URL and web-search dialogs.
class TypedUrl
{
public:
    // The address to open for `typed` (already trimmed). One without a scheme in front ("http:",
    // "file:", any letter case; "news.example:8080" names a port) gets "http://", and "/" behind
    // when it ends in a host or in a path segment that names no file, query or fragment:
    // "news.example" becomes "http://news.example/", "news.example/a.html"
    // "http://news.example/a.html". One with a scheme stays as typed.
    static QString complete(const QString &typed);
    // Whether `address` is an http or https address with a host, as the client reads it: only such
    // an address is asked for, so a file of this computer or another scheme never leaves it.
    static bool isWebAddress(const QString &address);
    // False for a typed address holding a blank or a control character, which no page has.
    static bool isUsable(const QString &typed);
    // The web search for `text` on `host`: "http://<host>/search?num=10&hl=ja&ie=sjis&q=" and the
    // text's system-code-page bytes percent-encoded, a blank as "+".
    static QString searchUrl(const QString &host, const QString &text);
    // Every byte of `text` in the system code page but letters, digits and "-._~" as %XX; a blank
    // as "+".
    static QString encodeQuery(const QString &text);
};
