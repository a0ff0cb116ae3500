/*
 * Paints the bar by hand instead of through the style. The whole rectangle is filled with the
 * window-text colour, an inset two pixels smaller with the highlight colour, and a strip from the
 * inset's left edge with the highlighted-text colour, sized to the value's share of the range.
 */
#include "dialogs/LevelBar.h"

#include <QPainter>

LevelBar::LevelBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

void LevelBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter p(this);
    const QPalette &colours = palette();
    const QRect outer = rect();
    // A frame two pixels wide, so the bar's edge shows even where its background is pale.
    constexpr int kFrame = 2;
    p.fillRect(outer, colours.color(QPalette::Active, QPalette::WindowText));
    const QRect inner = outer.adjusted(kFrame, kFrame, -kFrame, -kFrame);
    if (inner.isEmpty())
        return;
    p.fillRect(inner, colours.color(QPalette::Active, QPalette::Highlight));
    const int span = maximum() - minimum();
    if (span <= 0)
        return;
    // The product is taken in 64 bits so wide bars cannot overflow. For example, an inset 100
    // pixels wide with range 0 to 10 and value 3 fills 100 * 3 / 10 = 30 pixels.
    const int filled = int(qint64(inner.width()) * (value() - minimum()) / span);
    if (filled > 0)
        p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()),
                   colours.color(QPalette::Active, QPalette::HighlightedText));
}
