#pragma once

#include <QtGlobal>

class QWidget;

// The dialogs are designed in twips (1/1440 inch); these turn twips into the pixels of the screen a
// dialog is on.
namespace Twips {

// Twips per pixel across and down on `widget`'s screen; 15 (96 dots per inch) without a screen.
double perPixelX(const QWidget &widget);
double perPixelY(const QWidget &widget);

inline int toPixels(double twips, double perPixel)
{
    return qRound(twips / perPixel);
}

} // namespace Twips
