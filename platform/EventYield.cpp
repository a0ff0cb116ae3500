#include "platform/EventYield.h"

#include <QCoreApplication>

void yieldToEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
