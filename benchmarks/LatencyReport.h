#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// One line of a latency benchmark's result: the median, the 95th percentile and the worst of `ms`
// against the target.
inline void reportLatency(const char *what, std::vector<double> ms, double target)
{
    if (ms.empty()) {
        std::printf("%-28s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    std::printf("%-28s n=%-4zu median %8.2f ms  p95 %8.2f ms  max %8.2f ms  (target under %.0f ms)\n", what, ms.size(),
                at(0.5), at(0.95), ms.back(), target);
}
