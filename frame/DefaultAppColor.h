#pragma once

#include "frame/IAppColor.h"

#include <QPalette>

#include <array>

// The colours of the default scheme (black on white, the selection black on light blue) for every
// scheme but the user's own colours (scheme 3). The selection colours are the application palette's,
// so they change for every window of the program and are put back by End_.
class DefaultAppColor : public IAppColor
{
public:
    static constexpr qint32 Black = 0x000000;
    static constexpr qint32 White = 0xFFFFFF;
    static constexpr qint32 LightBlue = 0xFFF0C0; // red 192, green 240, blue 255

    void Initialize() override;
    void End_() override;
    void Set_ForeBackColor(QWidget *obj, qint16 col_type, qint32 fore, qint32 back) override;
    void Set_HighLightColor(qint16 col_type, qint32 fore, qint32 back) override;
    qint32 Get_CurrentColor(qint16 col_no) const override;
    qint32 Get_StdColor(qint16 std_idx) const override;

private:
    static constexpr qint16 OwnColours = 3;

    QPalette m_saved;
    bool m_initialized = false;
    std::array<qint32, 5> m_current{};
};
