/*
 * Each create() call makes a new ns_tarn2 source object.
 */
#include "Tarn2Factory.h"

#include "plugins/ns_tarn2/ns_tarn2.h"

QObject *Tarn2Factory::create()
{
    return new ns_tarn2();
}
