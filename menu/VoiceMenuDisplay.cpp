#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/SettingsIndex.h"
#include "menu/IMenuHost.h"
#include "menu/mFontInfo.h"

#include <cstdlib>

// The display menus: the font list, the font size and the window, the colour scheme, the tree, the
// cursor-line highlight with its contrast checks and the custom colours tried out on screen.

namespace {

const QString kMaximizeOnly = QStringLiteral("フォント28以上では最大化のみとなります");
const QString kSameColors = QStringLiteral("現在の配色は背景色とカーソル文字色が同じ色ですので、この設定は使えません");
const QString kLowContrast =
    QStringLiteral("現在の配色は背景色とカーソル文字色のコントラストが低いので、見えにくくなる可能性があります");
const QString kStoredNoStop = QStringLiteral("に設定しました");

// Scheme 4 takes palette entries; -1 leaves a colour as it is.
constexpr qint16 kPaletteScheme = 4;
constexpr qint32 kKeep = -1;
constexpr int kLargestNormalFont = 27;
constexpr int kContrastNeeded = 384;

// A stored colour or scheme; a value that is not a number leaves that colour alone.
qint32 colorSetting(int index)
{
    bool ok = false;
    const qint32 value = CSettings::instance().Get_(index).trimmed().toInt(&ok);
    return ok ? value : kKeep;
}

// The sum of the differences of the red, green and blue bytes of two COLORREF values.
int colorDistance(qint32 a, qint32 b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF));
    return sum;
}

} // namespace

void VoiceMenu::fillFonts()
{
    // Once a run; a system that gave none is asked again on the next build.
    if (mFontInfo::Get_FontNum() == 0)
        mFontInfo::Enum_Fonts(mFontInfo::ShiftJisCharset, QString());
    // A name option.ini's one line could not hold is not offered: it could never be kept.
    m_items.clear();
    for (const QString &name : mFontInfo::Get_FontNames()) {
        if (CSettings::isStorable(name))
            m_items.append(name);
    }
}

bool VoiceMenu::previewColor(VoiceMenu &m, qint32 k)
{
    switch (m.m_menu) {
    case VoiceMenu::OwnTextMenu:
        m.m_host.setViewColors(kPaletteScheme, k, kKeep);
        break;
    case VoiceMenu::OwnBackMenu:
        m.m_host.setViewColors(kPaletteScheme, kKeep, k);
        break;
    case VoiceMenu::OwnCursorTextMenu:
        m.m_host.setHighLightColor(kPaletteScheme, k, kKeep);
        break;
    default:
        m.m_host.setHighLightColor(kPaletteScheme, kKeep, k);
        break;
    }
    return true;
}

void VoiceMenu::undoColors(VoiceMenu &m)
{
    const qint16 scheme = qint16(colorSetting(SettingsIndex::ColorScheme));
    m.m_host.setViewColors(scheme, colorSetting(SettingsIndex::OwnText), colorSetting(SettingsIndex::OwnBack));
    m.m_host.setHighLightColor(scheme, colorSetting(SettingsIndex::OwnCursorText),
                               colorSetting(SettingsIndex::OwnCursorBack));
}

bool VoiceMenu::checkDisplayChoice(qint32 k)
{
    if (m_menu == VoiceMenu::HighlightMenu && k == 2 && m_host.currentColor(2) == m_host.currentColor(3)) {
        m_text = kSameColors;
        return false;
    }
    if (m_menu == VoiceMenu::WindowMenu && k == 1 &&
        settingNumber(SettingsIndex::FontSize).value_or(0) > kLargestNormalFont) {
        m_text = kMaximizeOnly;
        return false;
    }
    return true;
}

void VoiceMenu::afterDisplayStore(qint32 k, bool &stored)
{
    CSettings &settings = CSettings::instance();
    switch (m_menu) {
    case VoiceMenu::FontMenu:
        m_host.Switch_Font();
        break;
    case VoiceMenu::FontSizeMenu:
        // Large letters need the whole screen.
        if (Get_Item(k).trimmed().toInt() > kLargestNormalFont) {
            stored = settings.Set_(SettingsIndex::Maximized, QStringLiteral("1")) && stored;
            m_host.Set_WindowState();
        }
        m_host.Switch_FontSize();
        break;
    case VoiceMenu::WindowMenu:
        m_host.Set_WindowState();
        m_host.Switch_FontSize();
        break;
    case VoiceMenu::SchemeMenu:
        m_host.Switch_Color();
        break;
    case VoiceMenu::TreeMenu:
        m_host.Switch_TreeView();
        break;
    case VoiceMenu::HighlightMenu:
        m_text = Get_Item(k) + kStoredNoStop;
        if (k == 2 && colorDistance(m_host.currentColor(2), m_host.currentColor(3)) <= kContrastNeeded)
            m_text = kLowContrast;
        break;
    default:
        break;
    }
}
