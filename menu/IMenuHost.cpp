/*
 * Defines the interface's virtual destructor here, defaulted, for implementations destroyed
 * through it.
 */
#include "menu/IMenuHost.h"

IMenuHost::~IMenuHost() = default;
