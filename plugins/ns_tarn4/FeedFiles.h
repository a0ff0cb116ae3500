#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The feed parameter files of a folder, in the order the feed source offers them as categories.
class FeedFiles
{
public:
    using TimeOf = std::function<QDateTime(const QString &path)>;

    // The full paths of every ns_*.param4 in `folder`, newest first by `timeOf`; files of the same
    // time by name, and files without a time last.
    static QStringList list(const QString &folder, const TimeOf &timeOf);
    // A file's creation time, else its last write time; invalid when it has neither.
    static QDateTime fileTime(const QString &path);
};
