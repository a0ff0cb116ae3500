/*
 * Plug-in entry point: each create call returns a new ns_tarn4 feed source.
 */
#include "Tarn4Factory.h"

#include "plugins/ns_tarn4/ns_tarn4.h"

QObject *Tarn4Factory::create()
{
    return new ns_tarn4();
}
