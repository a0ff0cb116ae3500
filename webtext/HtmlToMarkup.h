#pragma once

#include "platform/RegExp.h"

#include <QString>
#include <QStringList>

#include <functional>

class CHtmlTag2;
class LinkFinder;

// Turns the HTML body of an article or page into the marked text the line model is built from:
// scripts, styles, comments and option texts go, image-map areas become links, ordered lists get
// item numbers, headings and table headers become headlines, anchors become link, mail and anchor
// marks in the form the settings ask for, and the text around the anchors goes through the link
// finder, which also drops the remaining tags.
class HtmlToMarkup
{
public:
    // Called after each step with the progress the step has reached (added to the build's own).
    using Progress = std::function<void(float amount)>;

    // `html` comes by value so that a caller handing over its only copy saves a copy of the page. The
    // text made ends once it certainly shows `readable` characters (ReadingCap): what follows could
    // not be read.
    QString convert(QString html, const QString &location_url, LinkFinder &links, const Progress &progress,
                    qsizetype readable);

    // Every heading (h1, h2, ...) and table-header start tag replaced by a blank line and a headline
    // mark.
    static QString headingStarts(const QString &text);
    // The same, and every heading and table-header end tag replaced by a blank line, in one pass.
    static QString headings(const QString &text);
    // The text without comments ("<!--" through the next "-->"); an unclosed comment stays.
    static QString removeComments(QString text);

private:
    static QString headingTags(const QString &text, bool ends);
    QString replaceAll(const QString &text, const QString &pattern, const QString &replacement);
    QString imageMapAreas(const QString &text, CHtmlTag2 &scanner);
    QString orderedLists(const QString &text, CHtmlTag2 &scanner, CHtmlTag2 &inner, qsizetype readable);
    // A link's text and address are taken as far as the article could show of them (`readable`
    // characters, with room for the markup and references that show less than they take): past that
    // they are cut, and the page said as possibly incomplete.
    QString anchor(CHtmlTag2 &scanner, CHtmlTag2 &inner, qint32 i, const QString &location_url, qsizetype readable);
    QString imageText(const QString &inner_text, CHtmlTag2 &inner);
    QString anchorText(const QString &inner_text, const QString &image_text);

    RegExp m_regex;
};
