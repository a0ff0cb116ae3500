#include "platform/EventYield.h"

#include <QCoreApplication>

namespace
{
int g_batches = 0;
int g_skipped = 0;
} // namespace

void yieldToEvents()
{
    if (!QCoreApplication::instance())
        return;
    if (g_batches > 0 && g_skipped > 0 && g_skipped < YieldBatch::kEvery) {
        ++g_skipped;
        return;
    }
    g_skipped = 1;
    QCoreApplication::processEvents();
}

YieldBatch::YieldBatch()
{
    if (g_batches++ == 0)
        g_skipped = 0;
}

YieldBatch::~YieldBatch()
{
    --g_batches;
}
