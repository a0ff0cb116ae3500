#pragma once

#include <QDateTime>

// When a category's headline list may be reused without a download. Each category keeps the time
// the making of its list last began, stamped only once that list was made whole: a download that was
// stopped or failed leaves the stamp as it was, so the next request downloads again. Times are
// compared in calendar units: the number of minute (or hour) boundaries passed, each time cut down to
// the minute (hour), so a list made at 10:00:59 is still fresh at 10:05:59 with a window of 5 minutes
// and stale at 10:06:00.
class ReuseWindow
{
public:
    enum class Unit { Minute, Hour };

    ReuseWindow() = default;
    ReuseWindow(Unit unit, int limit) : m_unit(unit), m_limit(limit) {}

    // When the making of a list begins; stamp it with this time once the list is made whole.
    static QDateTime begin();
    // The list was made whole, its making begun at `began`.
    void stamp(const QDateTime &began) { m_made = began; }
    // The list was made whole now.
    void stamp() { stamp(begin()); }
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
