#pragma once

#include "MenuFixture.h"

#include "core/CMenuData.h"
#include "menu/mFontInfo.h"

// The voice menu walked into its settings menus from the main menu with Enter, as the user goes.
// The font list is a fixed one unless a test asks for the system's.
class SettingsFixture : public MenuFixture
{
protected:
    SettingsFixture() = default;
    explicit SettingsFixture(QList<RecordingEngine::Voice> voices) : MenuFixture(std::move(voices)) {}
    ~SettingsFixture() override { mFontInfo::setFamilySource(nullptr); }

    void SetUp() override
    {
        mFontInfo::setFamilySource([](qint32) { return fonts; });
        startQuietly();
    }

    // The menu above `menu` and the item there that leads to it.
    static QPair<qint16, qint32> parentOf(qint16 menu)
    {
        struct Group {
            qint16 first, last, parent, offset;
        };
        static const Group groups[] = {{5, 5, 0, 0},     {13, 23, 5, 8},   {25, 28, 9, 24},  {29, 32, 10, 28},
                                       {33, 38, 11, 32}, {39, 42, 12, 38}, {51, 54, 46, 50}, {43, 50, 16, 42},
                                       {55, 61, 17, 54}, {9, 12, 5, 8},    {16, 17, 5, 8}};
        for (const Group &g : groups) {
            if (menu >= g.first && menu <= g.last)
                return {g.parent, menu - g.offset};
        }
        return {0, 0};
    }
    // From the main menu to `menu`, Enter after Enter; what the last Enter said.
    QStringList walkTo(qint16 menu)
    {
        QList<qint32> road;
        for (qint16 m = menu; m != 0;) {
            const auto [parent, item] = parentOf(m);
            road.prepend(item);
            m = parent;
        }
        vm().GoMain();
        QStringList heard;
        for (qint32 item : road)
            heard = choose(item);
        return heard;
    }
    QStringList choose(qint32 k)
    {
        vm().Select_(k, true, true, false);
        return said([&] { vm().Entry(false, false); });
    }
    static QString title(qint16 menu) { return CMenuData::instance().Get_MenuName(menu) + "メニューです"; }
    static QString current(const QString &item) { return "、現在の設定は「" + item + "」です"; }

    static inline QStringList fonts{"@IPAGothic", "IPAGothic", "IPAPGothic", "Noto Sans CJK JP"};
};
