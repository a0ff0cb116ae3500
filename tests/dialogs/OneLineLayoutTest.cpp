/*
 * Checks that OneLineLayout::arrange turns a dialog's designed twip sizes and the current text
 * height, screen width and frame sizes into a client size and the rectangles of a text box and a
 * button. Each case's expected values were worked out by hand. In the 100 px case the button's top
 * of 43 is 3 + (100 - 20) / 2, so the 20 px button sits midway down the taller box. A second test
 * checks that a screen narrower than the design still leaves a box.
 */
#include "dialogs/OneLineLayout.h"

#include <gtest/gtest.h>

namespace {

// Worked by hand from the designed twips at 15 twips a pixel.
TEST(OneLineLayout, KeepsTheDesignedProportionsUpToTheScreenWidth)
{
    const OneLineLayout::Design find{4995, 360, 45, 945, 300};
    const OneLineLayout::Design line{7140, 405, 30, 885, 330};
    struct Case {
        const char *name;
        OneLineLayout::Design design;
        int textHeight;
        int frameWidth;
        int frameHeight;
        QSize client;
        QRect box;
        QRect button;
    };
    const QList<Case> cases = {
        {"find, 20 px line", find, 20, 0, 0, {361, 26}, {3, 3, 283, 20}, {289, 3, 63, 20}},
        {"find, 100 px line: as wide as the screen", find, 100, 0, 0, {800, 106}, {3, 3, 722, 100}, {728, 43, 63, 20}},
        {"line input, 21 px line", line, 21, 0, 0, {441, 25}, {2, 2, 372, 21}, {376, 2, 59, 22}},
        {"find with a frame", find, 20, 8, 30, {346, 26}, {3, 3, 276, 20}, {282, 3, 63, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneLineLayout::Metrics metrics;
        metrics.textHeight = c.textHeight;
        // Every case uses an 800 px screen, so the 800 px client width in the 100 px case is the
        // cap.
        metrics.screenWidth = 800;
        metrics.frameWidth = c.frameWidth;
        metrics.frameHeight = c.frameHeight;
        const OneLineLayout::Result r = OneLineLayout::arrange(c.design, metrics);
        EXPECT_EQ(r.client, c.client);
        EXPECT_EQ(r.box, c.box);
        EXPECT_EQ(r.button, c.button);
    }
}

// With a 50 px screen the client is cut to exactly the screen width, and the box keeps at least
// one pixel instead of going to zero or negative.
TEST(OneLineLayout, AScreenTooNarrowStillLeavesABox)
{
    OneLineLayout::Metrics metrics;
    metrics.textHeight = 20;
    metrics.screenWidth = 50;
    const OneLineLayout::Result r = OneLineLayout::arrange({4995, 360, 45, 945, 300}, metrics);
    EXPECT_EQ(r.client.width(), 50);
    EXPECT_GE(r.box.width(), 1);
}

} // namespace
