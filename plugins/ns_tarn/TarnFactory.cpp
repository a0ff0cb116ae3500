/*
 * Each create() call makes a new ns_tarn source object for the host.
 */
#include "TarnFactory.h"

#include "plugins/ns_tarn/ns_tarn.h"

QObject *TarnFactory::create()
{
    return new ns_tarn();
}
