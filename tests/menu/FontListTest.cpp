#include "SettingsFixture.h"

#include "core/CSettings.h"

namespace {

TEST(mFontInfo, VerticalFacesAreLeftOutAndTheOrderKept)
{
    int asked = 0;
    QStringList families{"Zeta", "@Zeta", "Alpha", "@", "alpha"};
    mFontInfo::setFamilySource([&](qint32 charset) {
        ++asked;
        EXPECT_EQ(charset, 128);
        return families;
    });
    EXPECT_EQ(mFontInfo::Get_FontNum(), 0);
    EXPECT_NE(mFontInfo::Enum_Fonts(128, QString()), 0);
    EXPECT_EQ(mFontInfo::Get_FontNames(), (QStringList{"Zeta", "Alpha", "alpha"}));
    EXPECT_EQ(mFontInfo::Get_FontNum(), 3);
    // A face asked for by name, without regard to case.
    mFontInfo::Enum_Fonts(128, QStringLiteral("ALPHA"));
    EXPECT_EQ(mFontInfo::Get_FontNames(), (QStringList{"Alpha", "alpha"}));

    families.clear();
    EXPECT_EQ(mFontInfo::Enum_Fonts(128, QString()), 0);
    EXPECT_EQ(mFontInfo::Get_FontNum(), 0);
    EXPECT_TRUE(mFontInfo::Get_FontNames().isEmpty());
    EXPECT_EQ(asked, 3);
    mFontInfo::setFamilySource(nullptr);
}

TEST(mFontInfo, TheSystemsJapaneseFontsIncludeTheSetUpsIpaFonts)
{
    mFontInfo::setFamilySource(nullptr);
    mFontInfo::Enum_Fonts(mFontInfo::ShiftJisCharset, QString());
    const QStringList names = mFontInfo::Get_FontNames();
    EXPECT_TRUE(names.contains("IPAGothic") || names.contains("IPAゴシック")) << names.join(", ").toStdString();
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith('@'));
    mFontInfo::setFamilySource(nullptr);
}

class FontMenu : public SettingsFixture
{
protected:
    void SetUp() override
    {
        mFontInfo::setFamilySource([this](qint32) {
            ++asked;
            return families;
        });
        startQuietly();
    }
    QStringList families;
    int asked = 0;
};

TEST_F(FontMenu, TheListIsTakenOnceAndAgainWhileEmpty)
{
    // No Japanese font: nothing to choose, and the next build asks again.
    EXPECT_EQ(walkTo(43), QStringList{title(43)});
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"データがありません。"});
    EXPECT_EQ(asked, 1);

    families = QStringList{"@IPAGothic", "IPAGothic", "Semi;colon", "IPAMincho"};
    vm().GoBack();
    // The stored default names no font of this system: cursor 0, no current value; a step lands on 1.
    EXPECT_EQ(CSettings::instance().Get_(44), "ＭＳ ゴシック");
    EXPECT_EQ(walkTo(43), QStringList{title(43)});
    EXPECT_EQ(vm().Get_Index(), 0);
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"1 IPAGothic"});
    EXPECT_EQ(choose(2), QStringList{"IPAMinchoに設定しました。"});
    EXPECT_EQ(asked, 2);

    // Collected once a run: a font added later is not asked for.
    families.append("Later Font");
    setting(44, "ipamincho");
    EXPECT_EQ(walkTo(43), QStringList{title(43) + current("IPAMincho")});
    EXPECT_EQ(vm().Get_ItemNum(), 2);
    EXPECT_EQ(asked, 2);
}

} // namespace
