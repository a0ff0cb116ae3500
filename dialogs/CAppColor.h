#pragma once

#include "dialogs/CSysColor.h"
#include "dialogs/IAppColor.h"

#include <QPalette>

#include <array>
#include <memory>

// The five colour schemes: 0 black on white with a black selection, 1 white on navy with yellow on
// blue, 2 black on white with black on light blue, 3 the colours given, 4 entries of the standard
// 16-colour palette. Any other scheme sets nothing. A control is painted through its palette's text
// and base roles and the four colours in force are read back from what was painted, so they always
// hold what is on screen.
class CAppColor : public IAppColor
{
public:
    static constexpr qint32 Black = 0x000000;
    static constexpr qint32 White = 0xFFFFFF;
    static constexpr qint32 Navy = 0x800000;
    static constexpr qint32 Yellow = 0x00FFFF;
    static constexpr qint32 Blue = 0xFF0000;
    static constexpr qint32 LightBlue = 0xFFF0C0; // red 192, green 240, blue 255

    CAppColor();
    ~CAppColor() override;

    // Also puts the program on a style that paints from the palette, before the palette is kept.
    void Initialize() override;
    void End_() override;
    void Set_ForeBackColor(QWidget *obj, qint16 col_type, qint32 fore, qint32 back) override;
    void Set_HighLightColor(qint16 col_type, qint32 fore, qint32 back) override;
    qint32 Get_CurrentColor(qint16 col_no) const override;
    qint32 Get_StdColor(qint16 std_idx) const override;

private:
    static void paint(QWidget *obj, QPalette::ColorRole role, QPalette::ColorRole buttonRole, qint32 colour);

    std::unique_ptr<CSysColor> m_syscolor;
    std::array<qint32, 17> m_palette{};
    std::array<qint32, 5> m_current{};
};
