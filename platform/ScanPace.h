#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class MatchBudget;

// How a scan written by hand keeps to the budget of the page it reads (WorkStop::budget()): every
// so many characters looked at, it asks the budget, which lets the keys be heard and ends the work
// when the user stops it or the page's time or room is spent (said as possibly incomplete). What
// the scan holds while it works (a table of what it found) counts against the page's room and is
// given back when let go. Outside any page's work it only lets events run and hears no stop.
class ScanPace
{
public:
    ScanPace();
    explicit ScanPace(MatchBudget *budget);
    ~ScanPace();
    ScanPace(const ScanPace &) = delete;
    ScanPace &operator=(const ScanPace &) = delete;

    // `units` more characters looked at (or steps of like cost); false once the work has to end, and
    // from then on.
    bool step(qsizetype units = 1)
    {
        m_left -= units;
        return m_left > 0 || check();
    }
    // The scan has come to `position` of its text: the characters passed since the last call count
    // (one at least, for a step that stays in place).
    bool reach(qsizetype position)
    {
        const qsizetype passed = position - m_at;
        m_at = position;
        return step(passed > 0 ? passed : 1);
    }
    bool ended() const { return m_ended; }
    // Appends `piece` to `out` a block at a time, each counted as looked at: however long the piece,
    // the keys are heard while it is copied. Once the work has to end nothing more is copied, and
    // false: the pass keeps what it made, and what it did not come to is left out.
    bool copy(QString &out, QStringView piece);
    // A copy of `piece` made so, under the budget of the page's work (WorkStop::budget()).
    static QString copyOf(QStringView piece);
    // What the scan holds, in the units MatchBudget::keep counts; false, and the work ended, when the
    // page has no room for it. Held until given back, at the latest when the pace ends.
    bool hold(qsizetype units);
    void letGo(qsizetype units);
    // What a pass makes its text grow by, which stays with the page's work (as a replacement's
    // growth does, MatchBudget::keep); false, and the work ended, past the page's room.
    bool grow(qsizetype units);
    MatchBudget *budget() const { return m_budget; }

    // Characters between two looks at the budget: well under a millisecond of any scan.
    static constexpr qsizetype kUnits = 32 * 1024;
    // Characters copied between two looks: a millisecond of copying.
    static constexpr qsizetype kCopyBlock = 1024 * 1024;

private:
    bool check();

    MatchBudget *m_budget;
    qsizetype m_left = kUnits;
    qsizetype m_at = 0;
    qsizetype m_held = 0;
    bool m_ended = false;
};
