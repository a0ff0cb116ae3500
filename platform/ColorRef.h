#pragma once

#include <QColor>

// Colours are kept as Windows COLORREF numbers, 0x00BBGGRR.
class ColorRef
{
public:
    static QColor toColor(quint32 colorref);
    static quint32 fromColor(const QColor &color);
};
