/*
 * Turns a scheme number into concrete colours and applies them. Set_ForeBackColor paints one
 * widget's palette directly, while Set_HighLightColor goes through a CSysColor that changes the
 * application-wide selection roles. Both then record the colours in force in m_current slots 1 to
 * 4, which Get_CurrentColor reports; slot 0 is never written. Initialize must run first: before
 * it, and again after End_, Set_HighLightColor does nothing and scheme 4 reads a zeroed palette.
 */
#include "dialogs/CAppColor.h"

#include "platform/ColorRef.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Index 0 is black as well and never changes.
constexpr std::array<qint32, 17> kStandardPalette{0x000000, 0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,
                                                  0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x808080, 0x000080, 0x008000,
                                                  0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0};

// Negative values, -1 among them, mean "no colour" in the setters below; anything above 0xFFFFFF
// has bits beyond the three COLORREF bytes.
bool isColour(qint32 value)
{
    return value >= 0 && value <= 0xFFFFFF;
}

// The setters pass 0 or 1 as first, so scheme 4 text and background may use the black at index 0,
// while selection colours and Get_StdColor cannot.
bool isPaletteIndex(qint32 value, qint32 first)
{
    return value >= first && value <= 16;
}

} // namespace

CAppColor::CAppColor() = default;
CAppColor::~CAppColor() = default;

void CAppColor::Initialize()
{
    // Some desktop styles draw lists and text boxes from their own theme and would hide the user's
    // colours; Fusion paints every role from the palette.
    if (QApplication::style() && QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    m_syscolor = std::make_unique<CSysColor>();
    m_syscolor->Initialize();
    m_palette = kStandardPalette;
}

void CAppColor::End_()
{
    if (!m_syscolor)
        return;
    m_syscolor->End_();
    // With the object gone, a second End_ returns at once and Set_HighLightColor changes nothing
    // until Initialize runs again.
    m_syscolor.reset();
}

void CAppColor::paint(QWidget *obj, QPalette::ColorRole role, QPalette::ColorRole buttonRole, qint32 colour)
{
    QPalette palette = obj->palette();
    // Every group gets the colour, so a box looks the same in an active or inactive window and
    // when disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, ColorRef::toColor(quint32(colour)));
        // A drop-down list shows its chosen entry on a button face.
        if (qobject_cast<QComboBox *>(obj))
            palette.setColor(group, buttonRole, ColorRef::toColor(quint32(colour)));
    }
    obj->setPalette(palette);
}

void CAppColor::Set_ForeBackColor(QWidget *obj, qint16 col_type, qint32 fore, qint32 back)
{
    if (!obj)
        return;
    // -1 stays for an unknown scheme, so nothing is painted, but the read-back below still runs
    // and reports what obj already shows.
    qint32 text = -1;
    qint32 base = -1;
    switch (col_type) {
    case 0:
    case 2:
        text = Black;
        base = White;
        break;
    case 1:
        text = White;
        base = Navy;
        break;
    case 3:
        // A value that is no colour is refused, as the control would, and leaves that colour alone.
        text = fore;
        base = back;
        break;
    case 4:
        // Example: fore 5 gives m_palette[5] = 0xFF0000, blue in COLORREF order; fore 17 or -1
        // leaves text at -1 and the text colour untouched.
        text = isPaletteIndex(fore, 0) ? m_palette[size_t(fore)] : -1;
        base = isPaletteIndex(back, 0) ? m_palette[size_t(back)] : -1;
        break;
    default:
        break;
    }
    if (isColour(text))
        paint(obj, QPalette::Text, QPalette::ButtonText, text);
    if (isColour(base))
        paint(obj, QPalette::Base, QPalette::Button, base);
    // Read from the widget, so a refused value leaves its old colour in force here; with several
    // widgets, the last one painted decides.
    m_current[1] = qint32(ColorRef::fromColor(obj->palette().color(QPalette::Active, QPalette::Text)));
    m_current[2] = qint32(ColorRef::fromColor(obj->palette().color(QPalette::Active, QPalette::Base)));
}

void CAppColor::Set_HighLightColor(qint16 col_type, qint32 fore, qint32 back)
{
    if (!m_syscolor)
        return;
    qint32 text = -1;
    qint32 mark = -1;
    switch (col_type) {
    case 0:
        text = White;
        mark = Black;
        break;
    case 1:
        text = Yellow;
        mark = Blue;
        break;
    case 2:
        text = Black;
        mark = LightBlue;
        break;
    case 3:
        text = fore;
        mark = back;
        break;
    case 4:
        text = isPaletteIndex(fore, 1) ? m_palette[size_t(fore)] : -1;
        mark = isPaletteIndex(back, 1) ? m_palette[size_t(back)] : -1;
        break;
    default:
        break;
    }
    if (isColour(text))
        m_syscolor->Set_(CSysColor::HighlightText, text);
    if (isColour(mark))
        m_syscolor->Set_(CSysColor::Highlight, mark);
    m_current[3] = m_syscolor->Get_(CSysColor::HighlightText);
    m_current[4] = m_syscolor->Get_(CSysColor::Highlight);
}

qint32 CAppColor::Get_CurrentColor(qint16 col_no) const
{
    // Slot 0 reads 0, as does any number outside 0 to 4.
    return (col_no >= 0 && col_no <= 4) ? m_current[size_t(col_no)] : 0;
}

qint32 CAppColor::Get_StdColor(qint16 std_idx) const
{
    return isPaletteIndex(std_idx, 1) ? m_palette[size_t(std_idx)] : 0;
}
