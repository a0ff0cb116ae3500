/*
 * Defines the interface's virtual destructor here, defaulted, for implementations destroyed
 * through it.
 */
#include "menu/IMenuDialogs.h"

IMenuDialogs::~IMenuDialogs() = default;
