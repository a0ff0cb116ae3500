/*
 * Tests the display menu's colour item end to end. The fixture wraps a real CAppColor in the
 * program's talking dialogs and installs them as the menu's dialogs. chooseWith then scripts key
 * presses into the modal ColorSelect that Enter opens. Each case checks the last spoken line, the
 * menu's readout and the stored scheme.
 */
#include "MenuFixture.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "dialogs/CAppColor.h"
#include "dialogs/ColorSelect.h"
#include "dialogs/TalkingDialogs.h"
#include "platform/TextFile.h"
#include "support/ModalScript.h"

#include <QDialog>
#include <QTest>
#include <QWindow>

namespace {

// The colour item of the display menu, through the program's own colour dialog.
class ColourItem : public MenuFixture
{
protected:
    ColourItem()
    {
        colours.Initialize();
        DialogServices s;
        s.playSound = [](const QString &) {};
        s.appColor = &colours;
        talking = std::make_unique<TalkingDialogs>(s);
        menuDialogs = talking.get();
        // An engine stored: no first-run wizard before the dialog under test.
        setting(4, QStringLiteral("1"));
    }
    ~ColourItem() override
    {
        // Clearing the global write-failure switch here keeps a case that stopped early from
        // breaking writes in later tests.
        TextFile::failWritesForTesting(false);
        colours.End_();
    }

    // Item 5 of menu 16, with `keys` pressed in the dialog; what the menu said after it closed.
    QStringList chooseWith(const QList<Qt::Key> &keys, bool failWrites = false)
    {
        VoiceMenuProbe::Set_Menu(vm(), 16);
        // The step runs once the modal dialog is up, so only writes made from inside the dialog
        // fail, not the setting written before it.
        script.then([&](QDialog &dialog) {
            ASSERT_TRUE(qobject_cast<ColorSelect *>(&dialog));
            TextFile::failWritesForTesting(failWrites);
            for (Qt::Key key : keys)
                QTest::keyClick(dialog.windowHandle(), key);
        });
        vm().Select_(5, true, false, false);
        // Drops the readout of the selection so the returned speech is only what Enter and the
        // dialog produced.
        forget();
        vm().Entry(false, false);
        TextFile::failWritesForTesting(false);
        EXPECT_EQ(script.stepsLeft(), 0);
        // Filtering to dialog calls requires exactly one open and one close around the modal
        // dialog.
        EXPECT_EQ(host.calls.filter(QStringLiteral("Dlg")), QStringList({"Open_Dlg", "Close_Dlg"}));
        return spoken();
    }

    CAppColor colours;
    std::unique_ptr<TalkingDialogs> talking;
    ModalScript script;
};

TEST_F(ColourItem, ConfirmedCancelledAndNotSaved)
{
    const QString confirmed = QStringLiteral("配色を確定しました");
    const struct {
        const char *name;
        QList<Qt::Key> keys;
        bool failWrites;
        QString said;
        QString scheme;
    } cases[] = {
        {"Esc", {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Escape}, false, "キャンセルしました", "2"},
        {"confirmed", {Qt::Key_Return}, false, confirmed, "3"},
        {"confirmed, option.ini not written",
         {Qt::Key_Return},
         true,
         confirmed + QStringLiteral("。") + CSettings::NotSavedWarning,
         "3"},
    };
    startQuietly();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from scheme "2". Esc keeps it there even after Tab and Right, while
        // Return stores "3".
        setting(23, QStringLiteral("2"));
        host.calls.clear();
        const QStringList said = chooseWith(c.keys, c.failWrites);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.constLast(), c.said);
        EXPECT_EQ(vm().Get_Text(), c.said);
        EXPECT_EQ(CSettings::instance().Get_(23), c.scheme);
    }
}

} // namespace
