/*
 * Keeps the progress report's callbacks and last values in one function-local state, filled by the
 * two setters. Report_Progress turns done and total into a percentage, speaks it through those
 * callbacks and sizes or hides the bar. Two layout and folder helpers follow.
 */
#include "frame/GlobalDef.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <optional>

namespace GlobalDef {

bool ProgressMute = false;

namespace {

// Announcements closer together than this would talk over the download all the time.
constexpr qint64 kAnnounceGapMs = 2000;

struct ProgressState {
    std::function<bool()> speechDone;
    std::function<void(const QString &)> speak;
    std::function<int()> areaWidth;
    std::function<void(bool, int)> showBar;
    qint64 lastPercent = 0;
    // Empty until the first announcement, so the first change is spoken at once.
    std::optional<qint64> lastSpokenMs;
};

ProgressState &state()
{
    static ProgressState s;
    return s;
}

// done × factor ÷ total without overflow for any 64-bit counts.
qint64 scaled(qint64 done, qint64 factor, qint64 total)
{
    // The product is taken in 128 bits: 2^62 bytes times 100 would overflow 64. Report_Progress
    // returns before a zero total gets here.
    return qint64(static_cast<__int128>(done) * factor / total);
}

} // namespace

void setProgressSpeech(std::function<bool()> speechDone, std::function<void(const QString &)> speak)
{
    state().speechDone = std::move(speechDone);
    state().speak = std::move(speak);
}

void setProgressBar(std::function<int()> areaWidth, std::function<void(bool visible, int width)> showBar)
{
    state().areaWidth = std::move(areaWidth);
    state().showBar = std::move(showBar);
}

void resetProgress()
{
    state().lastPercent = 0;
    state().lastSpokenMs.reset();
}

void Report_Progress(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    ProgressState &s = state();
    // A negative count counts as 0; 512 of 2048 gives 25 percent.
    done = qMax<qint64>(done, 0);
    const qint64 percent = scaled(done, 100, total);

    const bool speechDone = s.speechDone && s.speechDone();
    if (speechDone && percent != s.lastPercent) {
        // A monotonic clock: the time of day would stall announcements across midnight.
        const qint64 now = Clock::elapsedMs();
        if (!s.lastSpokenMs || now - *s.lastSpokenMs > kAnnounceGapMs) {
            // Stamped even while muted, so muting keeps the same 2-second spacing.
            s.lastSpokenMs = now;
            if (!ProgressMute && s.speak)
                s.speak(QString::number(percent) + QStringLiteral("パーセント"));
        }
    }
    // Stored whether spoken or not, so a value passed during speech is not said later.
    s.lastPercent = percent;

    if (percent >= 100) {
        if (s.showBar)
            s.showBar(false, 0);
        resetProgress();
    } else if (s.showBar) {
        const int area = s.areaWidth ? qMax(s.areaWidth(), 0) : 0;
        // In proportion to the area: 512 of 2048 in an 800-pixel area gives 200.
        s.showBar(true, int(scaled(done, area, total)));
    }
}

void Center_Vertically(QWidget *ctl, const QWidget *ref)
{
    if (!ctl || !ref)
        return;
    // Ref at y 10 and 30 high, ctl 21 high: 10 + qRound(4.5) gives top 15.
    const int top = ref->y() + qRound((ref->height() - ctl->height()) / 2.0);
    ctl->move(ctl->x(), top);
}

bool Make_Dirs(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const QStringList parts = p.split(QLatin1Char('/'));

    bool created = false;
    QString prefix;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Grows even for skipped parts, so "/a/b" tries "/a/" then "/a/b/".
        prefix += parts.at(i) + QLatin1Char('/');
        // A drive ("C:") is never made; an empty part is the root or a doubled separator.
        if (parts.at(i).isEmpty() || (i == 0 && parts.at(i).contains(QLatin1Char(':'))))
            continue;
        if (QFileInfo(prefix).isDir())
            continue;
        // Folders made before the failure stay; the result says whether any were.
        if (!QDir().mkdir(prefix))
            return created;
        created = true;
    }
    return created;
}

} // namespace GlobalDef
