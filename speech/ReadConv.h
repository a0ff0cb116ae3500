#pragma once

#include "platform/RegExp.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The user's reading-conversion rules: pairs of a regular expression and a replacement, read from
// readconv.txt in the current directory, that rewrite every text of voice 1 before it is spoken.
//
// A rule is a line "/pattern/replacement/" with an optional comment after the last slash that holds
// no further slash; a slash inside the pattern or the replacement is written "\/". Every other line
// is ignored. Rules apply in file order, each to the result of the one before.
class ReadConv
{
public:
    static const QString FileName;

    // (Re)loads the rules; earlier rules are forgotten, and a missing or unreadable file leaves none.
    void InitInstance();
    // The text after every rule. A rule whose pattern does not compile changes nothing.
    QString Convert(const QString &message);
    void ExitInstance();

    int ruleCount() const { return int(m_rules.size()); }

    // Looks at the file's date and reloads the rules when it differs from the date seen last (later
    // or earlier); true when it reloaded. The first look only records the date, and a missing file
    // changes nothing, so deleting the file keeps the rules in force.
    bool reloadIfChanged();

    // The pattern and replacement of a rule line, or false when the line is not a rule.
    static bool parseLine(const QString &line, QString *pattern, QString *replacement);

private:
    struct Rule {
        RegExp regexp;
        QString replacement;
    };
    QList<Rule> m_rules;
    QDateTime m_fileDate;
};
