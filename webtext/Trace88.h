/*
 * Writes a timing line to stderr: the milliseconds since the first call, the time since the
 * previous call, the label and a size (-1 unless one is given).
 */
#pragma once
#include <QElapsedTimer>
#include <cstdio>
inline void trace88(const char *what, qsizetype size = -1)
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    static qint64 last = 0;
    const qint64 now = t.elapsed();
    std::fprintf(stderr, "T88 %8lld +%6lld %s %lld\n", (long long)now, (long long)(now - last), what, (long long)size);
    last = now;
}
