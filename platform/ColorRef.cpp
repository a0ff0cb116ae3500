/*
 * Converts between QColor and COLORREF numbers.
 */
#include "platform/ColorRef.h"

QColor ColorRef::toColor(quint32 colorref)
{
    // Red is the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF));
}

quint32 ColorRef::fromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}
