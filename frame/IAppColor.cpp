/*
 * Splits a packed color into red (lowest byte), green and blue.
 */
#include "frame/IAppColor.h"

IAppColor::~IAppColor() = default;

void IAppColor::Convert_RGB(qint32 color, qint16 &r, qint16 &g, qint16 &b)
{
    r = qint16(color & 0xFF);
    g = qint16((color >> 8) & 0xFF);
    b = qint16((color >> 16) & 0xFF);
}
