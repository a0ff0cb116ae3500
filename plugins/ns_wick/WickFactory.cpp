/*
 * Plugin factory whose create() hands back a new ns_wick source.
 */
#include "WickFactory.h"

#include "plugins/ns_wick/ns_wick.h"

QObject *WickFactory::create()
{
    return new ns_wick();
}
