#pragma once

#include <QByteArray>

#include <optional>

// One field line of an answer's head as libcurl reads it: the name is every byte before the first
// colon (so "Content-Length :" names no length for libcurl), the value what follows, white space at
// both ends dropped. A field that decides where a body ends or which part of the page it holds is
// doubtful when a looser reader (a proxy on the way, the server's own idea) could take the line for
// it where libcurl does not, or read its value otherwise: a name that is no token around the
// field's name (white space, a control) or a control other than a tab in its value. libcurl skips
// only blanks before a value and splits a coding list at commas alone, so "Transfer-Encoding:\vchunked"
// is no chunking for libcurl though it reads as one once trimmed.
struct HeadField {
    QByteArray name;
    QByteArray value;
    bool doubtful = false;

    // Nothing for a line without a colon, from which libcurl reads no field at all.
    static std::optional<HeadField> read(const QByteArray &line);
    // Content-Length, Transfer-Encoding and Content-Range, in any letter case.
    static bool isFraming(const QByteArray &name);
};
