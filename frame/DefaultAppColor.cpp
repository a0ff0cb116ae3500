/*
 * Applies the default or the user's own colours: a widget's text and background go on its own
 * palette, the selection colours on the application palette. Initialize saves the application
 * palette and End_ puts it back. After each set, the colours actually in effect are read back into
 * m_current for Get_CurrentColor.
 */
#include "frame/DefaultAppColor.h"

#include "platform/ColorRef.h"

#include <QApplication>
#include <QWidget>

namespace {

// A colour number that is no COLORREF (negative, or with a top byte) leaves the colour alone.
bool isColour(qint32 value)
{
    // Only 0 to 0xFFFFFF passes; -1, for example, leaves that role as it was.
    return value >= 0 && value <= 0xFFFFFF;
}

void setRole(QPalette &palette, QPalette::ColorRole role, qint32 colour)
{
    // The same in every state, so a selection stays visible in a control without the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, ColorRef::toColor(quint32(colour)));
}

} // namespace

void DefaultAppColor::Initialize()
{
    m_saved = QApplication::palette();
    m_initialized = true;
}

void DefaultAppColor::End_()
{
    // Without Initialize the saved palette is a default one, so nothing is restored.
    if (m_initialized)
        QApplication::setPalette(m_saved);
}

void DefaultAppColor::Set_ForeBackColor(QWidget *obj, qint16 col_type, qint32 fore, qint32 back)
{
    if (!obj)
        return;
    // Any scheme but 3 ignores the colours passed in.
    if (col_type != OwnColours) {
        fore = Black;
        back = White;
    }
    QPalette palette = obj->palette();
    if (isColour(fore))
        setRole(palette, QPalette::Text, fore);
    if (isColour(back))
        setRole(palette, QPalette::Base, back);
    obj->setPalette(palette);
    // Read back from the widget, not the arguments: with fore -1 the widget's existing text colour
    // is stored.
    m_current[1] = qint32(ColorRef::fromColor(obj->palette().color(QPalette::Active, QPalette::Text)));
    m_current[2] = qint32(ColorRef::fromColor(obj->palette().color(QPalette::Active, QPalette::Base)));
}

void DefaultAppColor::Set_HighLightColor(qint16 col_type, qint32 fore, qint32 back)
{
    if (col_type != OwnColours) {
        fore = Black;
        back = LightBlue;
    }
    QPalette palette = QApplication::palette();
    if (isColour(fore))
        setRole(palette, QPalette::HighlightedText, fore);
    if (isColour(back))
        setRole(palette, QPalette::Highlight, back);
    QApplication::setPalette(palette);
    m_current[3] =
        qint32(ColorRef::fromColor(QApplication::palette().color(QPalette::Active, QPalette::HighlightedText)));
    m_current[4] = qint32(ColorRef::fromColor(QApplication::palette().color(QPalette::Active, QPalette::Highlight)));
}

qint32 DefaultAppColor::Get_CurrentColor(qint16 col_no) const
{
    // Slot 0 is never set; 1 to 4 give text, background, selection text and selection; anything
    // else gives 0.
    return (col_no >= 1 && col_no <= 4) ? m_current[size_t(col_no)] : 0;
}

qint32 DefaultAppColor::Get_StdColor(qint16 std_idx) const
{
    static constexpr std::array<qint32, 17> palette{
        0x000000, 0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
        0x808080, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0};
    // Only 1 to 16 index the table; other numbers give 0.
    return (std_idx >= 1 && std_idx <= 16) ? palette[size_t(std_idx)] : 0;
}
