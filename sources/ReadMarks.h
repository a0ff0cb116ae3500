#pragma once

#include "sources/BookmarkList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The read marks of one news source: one list per category, kept in data/<module>/<category>.list
// below the data folder (the current directory). A record is the item's title and the time it was
// marked; only the title is ever compared. Categories are numbered from 1; a category without a
// list (beyond the count the source was loaded with) finds nothing and changes nothing.
class ReadMarks
{
public:
    // Put in front of each unread headline of a listing; the voice menu strips it again.
    static inline const QString UnreadPrefix = QStringLiteral("[未読]");

    // A module or category name as one safe file-name component: path separators, ":", "*", "?",
    // '"', "<", ">", "|", control characters and a leading "." become "_", and the name is cut to a
    // length every file system takes, so no name can reach outside its folder.
    static QString safeName(const QString &name);
    // data/<module>/ relative to the data folder.
    static QString folder(const QString &module);
    static QString filePath(const QString &module, const QString &category);

    // Opens one list per category name, in order. Categories whose names make one file name share
    // one list: two lists on one file would each take the other's saves for another program's.
    void open(const QString &module, const QStringList &categoryNames);
    // Deletes the read-mark files of the module's folder that belong to none of the categories.
    // Names are compared after the same mapping the files were made with.
    static void removeStale(const QString &module, const QStringList &categoryNames);
    void clear()
    {
        m_lists.clear();
        m_listOf.clear();
    }

    // Position (from 1) of the first mark of `title` in the category; 0 when none.
    qint32 find(qint16 category, const QString &title) const;
    // Adds a mark with the current time unless the title is marked already; saves at once unless
    // `no_save`. True when a mark was added.
    bool add(qint16 category, const QString &title, bool no_save = false);
    // Removes mark `position` and saves unless `no_save`; nothing when there is no such mark.
    void remove(qint16 category, qint32 position, bool no_save = false);
    // Writes the category's marks, after changes made with `no_save`. False when the file could not
    // be written (the marks stay in memory); true for a category without a list.
    bool save(qint16 category);
    // The category's file holds its marks as they are in memory: false after a change that could
    // not be written, true again once a write succeeds.
    bool isSaved(qint16 category) const;
    // Said in place of a confirmation while the category's file is not written because it could not
    // be read; "" otherwise.
    QString refusalText(qint16 category) const;
    // The category's marks by the name the user hears them under.
    static QString spokenName(const QString &category);

    // Brings a headline listing and the category's marks into line: unread items get the prefix,
    // marks of items no longer listed are dropped, and the file is rewritten. Answers the number of
    // unread items; a category without a list leaves the items as they are and answers 0.
    qint32 applyToListing(qint16 category, QStringList &items, const std::function<QString(qint32)> &titleOf);

private:
    BookmarkList *list(qint16 category);
    const BookmarkList *list(qint16 category) const;

    std::vector<BookmarkList> m_lists;
    // Each category's list in m_lists, category 1 first.
    std::vector<size_t> m_listOf;
};
