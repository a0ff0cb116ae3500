/*
 * Builds a source's table, either from a Key=value file or, when there is no path or the file
 * cannot be opened, from the built-in Alpha/Beta content. Lines are read in order: the Broken and
 * Item keys apply to the latest Category, and a repeated single-valued key overwrites the earlier
 * one.
 */
#include "SourceTable.h"

#include <QFile>
#include <QTextStream>

SourceTable SourceTable::read(const QString &path, const QString &defaultName)
{
    SourceTable table;
    table.sourceName = defaultName;
    QFile file(path);
    // The built-in categories are used only without a file; a readable file with no Category line
    // yields no categories.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.categories = {
            {QStringLiteral("Alpha"),
             {{QStringLiteral("a1"), QStringLiteral("http://127.0.0.1/a1"), QStringLiteral("text a1")},
              {QStringLiteral("a2"), QStringLiteral("http://127.0.0.1/a2"), QStringLiteral("text a2")}},
             false},
            {QStringLiteral("Beta"),
             {{QStringLiteral("b1"), QStringLiteral("http://127.0.0.1/b1"), QStringLiteral("text b1")}},
             false},
        };
        return table;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The line is split at its first '=', so a value may itself contain '='; lines without
        // one, and unknown keys, are ignored.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("SourceName")) {
            table.sourceName = value;
        } else if (key == QLatin1String("Reject")) {
            table.reject = true;
            table.rejectMessage = value;
        } else if (key == QLatin1String("Fail")) {
            // Any value sets the flag, unlike Broken, which needs exactly "1".
            table.fail = true;
        } else if (key == QLatin1String("Options")) {
            table.options = value.split(QLatin1Char('|'));
        } else if (key == QLatin1String("CallLog")) {
            table.callLog = value;
        } else if (key == QLatin1String("Category")) {
            table.categories.append({value, {}, false});
        } else if (key == QLatin1String("Broken") && !table.categories.isEmpty()) {
            table.categories.last().broken = value == QLatin1String("1");
        } else if (key == QLatin1String("Item") && !table.categories.isEmpty()) {
            const QStringList parts = value.split(QLatin1Char('|'));
            // Missing parts come out empty: "Item=t|u" gives the title t, the url u and an empty
            // text.
            table.categories.last().items.append({parts.value(0), parts.value(1), parts.value(2)});
        }
    }
    return table;
}
