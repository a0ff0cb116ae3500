#include "dialogs/OneLineLayout.h"

#include "dialogs/Twips.h"

#include <QtMath>

#include <algorithm>

OneLineLayout::Result OneLineLayout::arrange(const Design &design, const Metrics &metrics)
{
    const double tpx = metrics.twipsPerPixelX > 0 ? metrics.twipsPerPixelX : 15;
    const double tpy = metrics.twipsPerPixelY > 0 ? metrics.twipsPerPixelY : 15;
    const double frameW = std::max(metrics.frameWidth, 0) * tpx;
    const double frameH = std::max(metrics.frameHeight, 0) * tpy;
    const double m = design.margin;

    // The designed outer size gives the proportions.
    const double w0 = design.clientWidth + frameW;
    const double h0 = std::max(design.clientHeight + frameH, 1.0);

    // The least height the window system allows (its frame), then room for the line and the margins.
    const double h = std::max(metrics.textHeight, 1) * tpy;
    const double height = frameH + h + 2 * m;
    double width = std::round(float(w0) / float(h0) * float(height));
    if (metrics.screenWidth > 0)
        width = std::min(width, metrics.screenWidth * tpx);

    const double boxWidth = width - design.buttonWidth - 5 * m;
    const double buttonLeft = 2 * m + boxWidth;
    const double boxTop = m;
    const double buttonTop = boxTop + h / 2 - design.buttonHeight / 2.0;

    Result r;
    r.client =
        QSize(std::max(Twips::toPixels(width - frameW, tpx), 1), std::max(Twips::toPixels(height - frameH, tpy), 1));
    // A screen too narrow for the button and the margins still leaves a box to type in.
    r.box = QRect(Twips::toPixels(m, tpx), Twips::toPixels(boxTop, tpy), std::max(Twips::toPixels(boxWidth, tpx), 1),
                  std::max(metrics.textHeight, 1));
    r.button = QRect(Twips::toPixels(buttonLeft, tpx), Twips::toPixels(buttonTop, tpy),
                     Twips::toPixels(design.buttonWidth, tpx), Twips::toPixels(design.buttonHeight, tpy));
    return r;
}
