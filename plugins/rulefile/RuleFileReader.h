#pragma once

#include "platform/RegExp.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the category-list and inline-article rule files share. Both are written by hand and read
// once, line by line:
//   - a line whose very first character is "#" is a comment, an empty line is skipped;
//   - a line starting with "[" is a header when, spaces trimmed, it is "[" + a section name + "]"
//     exactly (letter case counts); any other "[" line is ignored and the section stays;
//   - every other line is a key line of the current section, the key spelled exactly at the very
//     start of the line; before the first header, and for keys of other sections, nothing happens;
//   - values lose their leading and trailing spaces unless a format says otherwise.
// The base reads [NewsSource] (SourceName=, SortType=), [Category] (ListURL=, RegExp=, URL=, Name=)
// and [Replace] (one "/from/to/" rule a line); a format adds its own sections. Expressions are
// compiled as they are read: one that does not compile stops the reading with one message to the
// user. At the end every list page URL must be http, https or file, or the file is refused
// without a message (the reason goes to the log).
class RuleFileReader
{
public:
    virtual ~RuleFileReader() = default;

    // Reads and checks the whole file; false when it cannot be read, stops on an expression, or
    // lists a page the plug-in cannot fetch. Every value read before is dropped first.
    bool read(const QString &fname);

    QString sourceName() const { return m_sourceName; }
    QString sortType() const { return m_sortType; }
    const QStringList &listUrls() const { return m_listUrls; }
    QString categoryRegExp() const { return m_categoryRegExp; }
    QString categoryUrl() const { return m_categoryUrl; }
    QString categoryName() const { return m_categoryName; }
    const QStringList &replaceFrom() const { return m_replaceFrom; }
    const QStringList &replaceTo() const { return m_replaceTo; }

    // The value after `key` when the line starts with it exactly, else a null string.
    static QString valueOf(const QString &line, const QString &key);
    // Spaces (not tabs) off both ends.
    static QString trimmed(const QString &value);
    // Whether a list page URL names a scheme the plug-ins fetch: http://, https://, file:// or
    // file:///, letter case ignored.
    static bool isFetchableListUrl(const QString &url);

    // One replace rule line parsed: the expression and its replacement with "\/" as "/" and "\r",
    // "\n", "\t" as the characters; nothing when the line is blank or holds no "/from/to/".
    struct ReplaceRule {
        QString from;
        QString to;
    };
    static std::optional<ReplaceRule> parseReplaceRule(const QString &line);

protected:
    // The format's own section names, as written between the brackets.
    virtual QStringList ownSections() const = 0;
    // A key line of own section `index` (into ownSections()); false stops the reading.
    virtual bool readOwnLine(int index, const QString &line) = 0;
    // Drops every value of the format's own sections.
    virtual void clearOwn() = 0;

    // Compiles `pattern`; when it does not compile, tells the user that the expression of
    // `section` is wrong and answers false.
    bool checkPattern(const QString &pattern, const QString &section);

    // Lists hand out 32-bit counts, some 16-bit: no list grows past this.
    static constexpr qsizetype kMaxEntries = 32767;

private:
    enum : int { None = -1, NewsSource = -2, Category = -3, Replace = -4 };

    void clear();
    bool readLine(const QString &line);
    bool readHeader(const QString &line);
    void readSourceLine(const QString &line);
    bool readCategoryLine(const QString &line);
    bool readReplaceLine(const QString &line);

    QString m_fname;
    QString m_sourceName;
    QString m_sortType;
    QStringList m_listUrls;
    QString m_categoryRegExp;
    QString m_categoryUrl;
    QString m_categoryName;
    QStringList m_replaceFrom;
    QStringList m_replaceTo;
    int m_section = None;
    RegExp m_regex;
};
