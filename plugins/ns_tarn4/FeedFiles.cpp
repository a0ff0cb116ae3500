#include "plugins/ns_tarn4/FeedFiles.h"

#include "platform/FileStamps.h"

#include <QDir>

#include <algorithm>
#include <vector>

QStringList FeedFiles::list(const QString &folder, const TimeOf &timeOf)
{
    struct Entry {
        QString name;
        QString path;
        QDateTime time;
    };
    const QDir dir(folder);
    std::vector<Entry> entries;
    // What cannot be read stands among them too (a FIFO, a link that leads nowhere, a folder), so
    // that it is said and what the user kept for it is not taken for a feed gone.
    const QDir::Filters kinds = QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QString &name : dir.entryList({QStringLiteral("ns_*.param4")}, kinds, QDir::Name)) {
        // The pattern ignores letter case; the feed files are named in lower case.
        if (!name.startsWith(QLatin1String("ns_")) || !name.endsWith(QLatin1String(".param4")))
            continue;
        const QString path = dir.absoluteFilePath(name);
        entries.push_back({name, path, timeOf(path)});
    }
    // Compared as times, not as date texts, so the order does not hang on how a date is written.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.time.isValid() != b.time.isValid())
            return a.time.isValid();
        if (a.time.isValid() && a.time != b.time)
            return a.time > b.time;
        return a.name < b.name;
    });
    QStringList paths;
    for (const Entry &e : entries)
        paths.append(e.path);
    return paths;
}

QDateTime FeedFiles::fileTime(const QString &path)
{
    const QDateTime created = FileStamps::japanTime(path, FileStamps::Stamp::Creation);
    return created.isValid() ? created : FileStamps::japanTime(path, FileStamps::Stamp::LastWrite);
}
