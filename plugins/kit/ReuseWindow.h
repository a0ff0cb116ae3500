#pragma once

#include <QDateTime>

// When a category's headline list may be reused without a download. Each category keeps the time
// its list was last made; the stamp is set before the download, so a failed download counts as a
// made list too. Times are compared in calendar units: the number of minute (or hour) boundaries
// passed, each time cut down to the minute (hour), so a list made at 10:00:59 is still fresh at
// 10:05:59 with a window of 5 minutes and stale at 10:06:00.
class ReuseWindow
{
public:
    enum class Unit { Minute, Hour };

    ReuseWindow() = default;
    ReuseWindow(Unit unit, int limit) : m_unit(unit), m_limit(limit) {}

    // The list is being made now.
    void stamp();
    void clear() { m_made = QDateTime(); }
    bool isMade() const { return m_made.isValid(); }
    QDateTime madeAt() const { return m_made; }

    // A list was made and at most `limit` boundaries lie between its stamp and now. A stamp in the
    // future counts as fresh.
    bool isFresh() const;

    // Boundaries of `unit` passed from `from` to `to`; negative when `to` lies before `from`.
    static qint64 boundaries(const QDateTime &from, const QDateTime &to, Unit unit);

private:
    Unit m_unit = Unit::Minute;
    int m_limit = 5;
    QDateTime m_made;
};
