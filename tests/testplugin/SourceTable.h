#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The test source's content, read from a small text file (UTF-8, one "Key=value" a line):
//   SourceName=<name>          the source's display name
//   Reject=<message>           InitInstance answers false, showing the message first when given
//   Fail=1                     InitInstance throws, as a broken library would
//   Options=<a>|<b>|<c>        what Get_Option answers (default "", "0", "0")
//   Category=<name>            starts a category
//   Item=<title>|<url>|<text>  an item of the latest category; the text "@fetch" makes Get_Contents
//                              download the url with the program's HTTP client, as a feed source does
//   Broken=1                   the latest category's list cannot be made, as when its download fails
//   CallLog=<file>             each call of Make_NewsList and Get_NewsList appends a line to the file
//                              ("Make_NewsList 1", "Get_NewsList 1"), so tests see what the host asked
// Without a file the table has the categories "Alpha" (items a1, a2) and "Beta" (item b1).
struct SourceTable {
    struct Item {
        QString title;
        QString url;
        QString text;
    };
    struct Category {
        QString name;
        QList<Item> items;
        bool broken = false;
    };

    QString sourceName;
    bool reject = false;
    bool fail = false;
    QString rejectMessage;
    QStringList options{QString(), QStringLiteral("0"), QStringLiteral("0")};
    QString callLog;
    QList<Category> categories;

    static SourceTable read(const QString &path, const QString &defaultName);
};
