#pragma once

#include <QPalette>
#include <QtGlobal>

// The selection colours of this program, numbered as the system colours they stand for: 13 the
// selection background and 14 the selection text, the application palette's highlight and
// highlighted-text roles. Only this program's windows change; the desktop's colours are never
// touched. Initialize keeps the whole application palette and End_ puts it back as it was.
class CSysColor
{
public:
    static constexpr qint32 Highlight = 13;
    static constexpr qint32 HighlightText = 14;

    void Initialize();
    void End_();
    // Sets system colour `ctype` to the COLORREF `color`; false, nothing changed, for a number with no
    // role in the palette or a value that is no colour.
    bool Set_(qint32 ctype, qint32 color);
    // The colour this program last set there, or the one found by Initialize; 0 for any other number.
    qint32 Get_(qint32 ctype) const;

private:
    static bool roleOf(qint32 ctype, QPalette::ColorRole &role);
    static void applyPalette(const QPalette &palette);

    QPalette m_saved;
    qint32 m_highlight = 0;
    qint32 m_highlightText = 0;
    bool m_initialized = false;
};
