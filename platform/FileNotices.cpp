/*
 * Queues each distinct notice once per run: `noted` keeps every text ever queued, so take()
 * empties only the waiting list and a repeated cause stays silent.
 */
#include "platform/FileNotices.h"

#include <QSet>
#include <QStringList>

namespace {

struct Queue {
    QStringList waiting;
    QSet<QString> noted;
};

Queue &queue()
{
    static Queue q;
    return q;
}

} // namespace

void FileNotices::note(const QString &text)
{
    Queue &q = queue();
    if (text.isEmpty() || q.noted.contains(text))
        return;
    q.noted.insert(text);
    q.waiting.append(text);
}

QString FileNotices::take()
{
    const QString text = queue().waiting.join(QStringLiteral("。"));
    queue().waiting.clear();
    return text;
}

void FileNotices::clear()
{
    queue() = Queue();
}
