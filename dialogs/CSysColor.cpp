#include "dialogs/CSysColor.h"

#include "platform/ColorRef.h"

#include <QApplication>

bool CSysColor::roleOf(qint32 ctype, QPalette::ColorRole &role)
{
    if (ctype == Highlight)
        role = QPalette::Highlight;
    else if (ctype == HighlightText)
        role = QPalette::HighlightedText;
    else
        return false;
    return true;
}

void CSysColor::Initialize()
{
    m_saved = QApplication::palette();
    m_highlight = qint32(ColorRef::fromColor(m_saved.color(QPalette::Active, QPalette::Highlight)));
    m_highlightText = qint32(ColorRef::fromColor(m_saved.color(QPalette::Active, QPalette::HighlightedText)));
    m_initialized = true;
}

// Widgets learn of a new application palette through posted events; deliver them now, so the
// colours are on screen and in every widget's palette when the call returns.
void CSysColor::applyPalette(const QPalette &palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

void CSysColor::End_()
{
    if (!m_initialized)
        return;
    applyPalette(m_saved);
    m_highlight = qint32(ColorRef::fromColor(m_saved.color(QPalette::Active, QPalette::Highlight)));
    m_highlightText = qint32(ColorRef::fromColor(m_saved.color(QPalette::Active, QPalette::HighlightedText)));
}

bool CSysColor::Set_(qint32 ctype, qint32 color)
{
    QPalette::ColorRole role;
    if (!roleOf(ctype, role) || color < 0 || color > 0xFFFFFF)
        return false;
    QPalette palette = QApplication::palette();
    // The inactive group too, so the mark stays as strong in a list or text box without the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, ColorRef::toColor(quint32(color)));
    applyPalette(palette);
    (ctype == Highlight ? m_highlight : m_highlightText) = color;
    return true;
}

qint32 CSysColor::Get_(qint32 ctype) const
{
    if (ctype == Highlight)
        return m_highlight;
    if (ctype == HighlightText)
        return m_highlightText;
    return 0;
}
