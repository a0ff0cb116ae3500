#pragma once

#include <QString>

// The browser's searches over a whole downloaded page, each one pass over it written by hand: the
// patterns they answer as backtrack over every run of blanks and every tag that never closes, which a
// page of millions of them turns into hours. Names match in either case, as the patterns ignore case
// ("s" also the long s); blanks are space, tab, CR and LF.
namespace PageScan {

// The text of the first title element, as <[blank]*title[^>]*>([^<]+)<[blank]*/[blank]*title[^>]*>
// finds it; null when there is none.
QString title(const QString &text);

// The text between the first body start tag <[blank]*body[^>]*> and the last body end tag
// <[blank]*/[blank]*body[^>]*>; the whole text when either is missing or the end comes first.
QString body(const QString &text);

// Whether a page reads as HTML: it begins (after blanks) with "<!...>", an html or a script start
// tag, or ends with an html end tag and blanks ([blank]*/[blank]*html[^>]*>[blank]*$); or else it
// begins with "<" and ends with ">", blanks aside.
bool isHtml(const QString &text);

// The address a page's relative addresses (links, frames, a refresh) are joined to, as browsers take
// it: the href of its first base element that names one, joined to the page's own address `location`,
// when that names a web page (or a file, for a page read from one); else `location`. Found by the tag
// scanner's pass over the page, not by hand.
QString linkBase(const QString &text, const QString &location);

} // namespace PageScan
