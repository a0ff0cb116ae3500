#pragma once

#include <QList>
#include <QtGlobal>

// Whether a download still arrives at a useful rate. Past its overall limit, a download that brought
// less than a trickle over the last stretch is given up; one that keeps arriving at a useful rate is
// never cut, however long it runs. Times are the caller's, in milliseconds.
class TransferPace
{
public:
    static constexpr qint64 kLimitMs = 60000;
    static constexpr qint64 kWindowMs = 10000;
    // 1 KB/s over the window.
    static constexpr qint64 kTrickleBytes = 1024 * kWindowMs / 1000;

    // Starts the count: nothing has arrived at `nowMs`.
    void start(qint64 nowMs);
    // `totalBytes` have arrived by `nowMs`.
    void record(qint64 nowMs, qint64 totalBytes);
    bool tooSlow(qint64 nowMs) const;

private:
    struct Sample {
        qint64 ms = 0;
        qint64 bytes = 0;
    };
    qint64 m_start = 0;
    // Oldest first; the first one is at or before the start of the window.
    QList<Sample> m_samples;
};
