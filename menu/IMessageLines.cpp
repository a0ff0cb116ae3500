/*
 * Gives the line-model interface its one out-of-line member, the virtual destructor.
 */
#include "menu/IMessageLines.h"

IMessageLines::~IMessageLines() = default;
