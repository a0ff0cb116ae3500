#pragma once

#include "MenuFixture.h"
#include "sources/BookmarkList.h"

#include <QDir>

// Rule-file news sources of the test plug-in, each with the categories 政治 and 経済, and list files
// written before the voice menu starts.
class ListFixture : public MenuFixture
{
protected:
    // Sources named `names` in this order (files ns_s01.param on).
    void addSources(const QStringList &names)
    {
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        for (int i = 0; i < names.size(); ++i)
            data.writeFile(sourceFile(i + 1), (QStringLiteral("SourceName=") + names[i] +
                                               QStringLiteral("\nCategory=政治\nItem=見出し|http://127.0.0.1:9/a|本文"
                                                              "\nCategory=経済\n"))
                                                  .toUtf8());
    }
    static QString sourceFile(int n) { return QStringLiteral("param/ns_s%1.param").arg(n, 2, 10, QLatin1Char('0')); }

    // A list file of `rows`, fields already joined by ",".
    void writeList(const QString &file, const QStringList &rows)
    {
        data.writeFile(file, (rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    // The rows of a list file as read back from disk, fields joined by ",".
    QStringList rowsOf(const QString &file, qint16 fields) const
    {
        BookmarkList list;
        list.InitInstance(data.filePath(file), fields);
        QStringList rows;
        for (qint32 i = 1; i <= list.Get_Num(); ++i)
            rows << list.Get_Params(i).join(u',');
        return rows;
    }
    QStringList trashFiles() const
    {
        return QDir(data.filePath(QStringLiteral("param/trash"))).entryList(QDir::Files, QDir::Name);
    }

    // The cursor on item `k`, silently.
    void at(qint32 k) { vm().Select_(k, true, true, false); }
    QStringList items()
    {
        QStringList all;
        for (qint32 i = 1; i <= vm().Get_ItemNum(); ++i)
            all << vm().Get_Item(i);
        return all;
    }
};
