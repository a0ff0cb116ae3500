/*
 * Splits COLORREF values into bytes and reads settings as bounded numbers.
 */
#include "dialogs/IAppColor.h"

#include "core/CSettings.h"

#include <climits>

IAppColor::~IAppColor() = default;

void IAppColor::Convert_RGB(qint32 color, qint16 &r, qint16 &g, qint16 &b)
{
    r = qint16(color & 0xFF);
    g = qint16((color >> 8) & 0xFF);
    b = qint16((color >> 16) & 0xFF);
}

qint16 IAppColor::settingScheme(int index)
{
    bool ok = false;
    // Trimming lets spaces around the number pass; an empty or non-numeric setting fails toInt and
    // gives -1.
    const int value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    return (ok && value >= SHRT_MIN && value <= SHRT_MAX) ? qint16(value) : qint16(-1);
}

qint32 IAppColor::settingColour(int index)
{
    bool ok = false;
    const int value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    // For example "16777216" is past 0xFFFFFF and gives -1.
    return (ok && value >= 0 && value <= 0xFFFFFF) ? value : -1;
}
