#pragma once

#include <QtGlobal>

class QWidget;

// The colour schemes as the main window and the dialogs use them: the text and background of a
// control, the selection colours of the whole program, and the four colours in force (1 text,
// 2 background, 3 selection text, 4 selection background). Colours are COLORREF numbers; a scheme is
// setting 23's number, and scheme 3 takes the colours given (a negative selection colour leaves that
// one alone).
class IAppColor
{
public:
    virtual ~IAppColor();

    // Remembers the selection colours in force, for End_.
    virtual void Initialize() = 0;
    // Puts them back.
    virtual void End_() = 0;
    virtual void Set_ForeBackColor(QWidget *obj, qint16 col_type, qint32 fore, qint32 back) = 0;
    virtual void Set_HighLightColor(qint16 col_type, qint32 fore, qint32 back) = 0;
    // Colour `col_no` (1 to 4) as last set; 0 for any other number.
    virtual qint32 Get_CurrentColor(qint16 col_no) const = 0;
    // Entry 1 to 16 of the standard 16-colour palette; 0 for any other index.
    virtual qint32 Get_StdColor(qint16 std_idx) const = 0;

    // The red, green and blue bytes of a COLORREF (red in the low byte).
    static void Convert_RGB(qint32 color, qint16 &r, qint16 &g, qint16 &b);

    // Setting `index` as a scheme number; -1 (a scheme that sets nothing) when it is no 16-bit number,
    // so a hand-edited option.ini never wraps round to a real scheme.
    static qint16 settingScheme(int index);
    // Setting `index` as a colour or palette index; -1 (leave the colour alone) when it is no number
    // from 0 to 0xFFFFFF.
    static qint32 settingColour(int index);
};
