#pragma once

#include <QRect>
#include <QSize>

// The layout of the one-line dialogs (an edit box with a button beside it) for the user's font size:
// the box is one text line high, the dialog just high enough for it and as much wider as keeps its
// designed proportions, but never wider than the screen. Worked out in twips (1/1440 inch), the
// unit the dialogs are designed in, and handed back in pixels.
class OneLineLayout
{
public:
    // The dialog as designed, in twips.
    struct Design {
        int clientWidth = 0;
        int clientHeight = 0;
        int margin = 0; // the edit box's left
        int buttonWidth = 0;
        int buttonHeight = 0;
    };
    // The screen and the window around the client area, in pixels.
    struct Metrics {
        double twipsPerPixelX = 15;
        double twipsPerPixelY = 15;
        int textHeight = 0;  // one text line of the main window's text box
        int screenWidth = 0; // 0: no screen known, no cap
        int frameWidth = 0;  // frame and caption bar around the client area
        int frameHeight = 0;
    };
    // Pixels; the box and the button in client coordinates.
    struct Result {
        QSize client;
        QRect box;
        QRect button;
    };

    static Result arrange(const Design &design, const Metrics &metrics);
};
