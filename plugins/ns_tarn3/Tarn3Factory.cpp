/*
 * Plug-in entry point: each create call returns a new ns_tarn3 source.
 */
#include "Tarn3Factory.h"

#include "plugins/ns_tarn3/ns_tarn3.h"

QObject *Tarn3Factory::create()
{
    return new ns_tarn3();
}
