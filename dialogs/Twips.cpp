/*
 * Turns a widget's screen's logical dots per inch into twips per pixel as 1440 divided by the DPI:
 * 96 gives 15, 120 gives 12.
 */
#include "dialogs/Twips.h"

#include <QScreen>
#include <QWidget>

namespace {

constexpr double kTwipsPerInch = 1440;

double perPixel(const QScreen *screen, bool across)
{
    const double dpi = screen ? (across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96;
    // A zero or negative DPI falls back to 15, the 96-DPI value.
    return dpi > 0 ? kTwipsPerInch / dpi : 15;
}

} // namespace

double Twips::perPixelX(const QWidget &widget)
{
    return perPixel(widget.screen(), true);
}

double Twips::perPixelY(const QWidget &widget)
{
    return perPixel(widget.screen(), false);
}
