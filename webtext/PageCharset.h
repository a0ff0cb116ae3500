#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The charset a downloaded page declares, and the page read in it, as browsers take it: a UTF-8
// byte-order mark first, then the charset of its Content-Type head, then a meta tag among its first
// 1,024 bytes (found as browsers prescan them), then its XML declaration.
namespace PageCharset {

// The page in the charset it declares, through ICU, for every charset ICU knows; a label browsers
// read as a wider charset is read as they read it (ISO-8859-1 and US-ASCII as windows-1252, GB2312 as
// GBK, EUC-KR as windows-949, Shift_JIS as windows-31j), a label no one knows (nor browsers, like
// UTF-7) as none, so that the next place naming a charset decides, and UTF-16 only from the head.
// Nothing when the page declares none, or the charset fails on the bytes: they are no text in it (a
// byte it does not map, or a control of the C1 range it would make of one), or, declared otherwise,
// they are UTF-8 text (a page saved anew as UTF-8 under its old head). The text ends at the first
// zero byte, as every reading of a page does (at the first zero character in UTF-16).
std::optional<QString> decode(const QByteArray &bytes, const QByteArray &contentType);

// Whether the page is UTF-16, by its byte-order mark or its head: its zero bytes are text.
bool isUtf16(const QByteArray &bytes, const QByteArray &contentType);

} // namespace PageCharset
