/*
 * Tests the proxy address entry (setting 28) and the switch that turns proxy use on or off
 * (setting 27). The tests answer the line-edit prompt through the scripted dialogs and check the
 * words said, the stored value, and whether the sources were reloaded.
 */
#include "SettingsFixture.h"

#include "core/CSettings.h"
#include "platform/TextFile.h"

namespace {

class ProxySettings : public SettingsFixture
{
protected:
    // Set in the constructor, before start, which is when the menu takes its dialogs.
    ProxySettings() { menuDialogs = &scripted; }
};

TEST_F(ProxySettings, OnlyAnAddressWithAPortIsStoredAndInUseAtOnce)
{
    struct Case {
        QString typed;
        QString said;
        QString stored; // setting 28 afterwards
    };
    const QString invalid = "アドレスとポートの記述が不正なので登録に失敗しました";
    // Only host:port with a numeric port from 1 to 65535 is kept; "h:0" and "h:70000" fail,
    // "proxy.example:65535" is stored. A bracketed IPv6 host needs a port after the bracket.
    const Case cases[] = {
        {"a;b:80", invalid, "old:80"},
        {"h:0", invalid, "old:80"},
        {"h:70000", invalid, "old:80"},
        {"h:1e3", invalid, "old:80"},
        {"h:-5", invalid, "old:80"},
        {"h:80.5", invalid, "old:80"},
        {"h\r\n:80", invalid, "old:80"},
        {"host", invalid, "old:80"},
        {"host:abc", invalid, "old:80"},
        {ScriptedDialogs::Cancel, "キャンセルしました", "old:80"},
        // No host, or one libcurl would not read as one.
        {":8080", invalid, "old:80"},
        {"127.0.0.1 :8080", invalid, "old:80"},
        {"user@proxy.example:8080", invalid, "old:80"},
        {"proxy.example/x:8080", invalid, "old:80"},
        {"proxy.example:65535", "プロキシを登録しました", "proxy.example:65535"},
        // An IPv6 address in brackets, its own colons before the port's.
        {"[::1]:8080", "プロキシを登録しました", "[::1]:8080"},
        {"[::1]", invalid, "old:80"},
        {"[::1]:x80", invalid, "old:80"},
        {"[proxy.example]:80", invalid, "old:80"},
    };
    // Proxy use is on throughout, which is the case the Init_Tree check relies on.
    setting(27, "1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Reset before each case, so a change stored by an earlier case cannot pass for this one.
        setting(28, "old:80");
        scripted.lineEditAnswers = {c.typed};
        walkTo(5);
        host.calls.clear();
        EXPECT_EQ(choose(12), QStringList{c.said});
        EXPECT_EQ(CSettings::instance().Get_(28), c.stored);
        // Only a new proxy reloads the sources, the tree rebuilt with them.
        EXPECT_EQ(host.calls.contains("Init_Tree"), c.stored != "old:80");
    }
}

TEST_F(ProxySettings, AProxyThatCannotBeWrittenIsUsedForThisRunAndSaidSo)
{
    scripted.lineEditAnswers = {"h:3128"};
    walkTo(5);
    TextFile::failWritesForTesting(true);
    const QStringList heard = choose(12);
    // Writes are restored right after the call, before any check can end the test.
    TextFile::failWritesForTesting(false);
    // The not-saved warning follows the confirmation, and the new value is still in use.
    EXPECT_EQ(heard, QStringList{"プロキシを登録しました" + CSettings::NotSavedWarning});
    EXPECT_EQ(CSettings::instance().Get_(28), "h:3128");
}

TEST_F(ProxySettings, SwitchingTheProxyReloadsTheSourcesWhileTheMenuIsBusy)
{
    walkTo(19);
    QList<bool> busy;
    // Records whether the menu was fixed at the moment the tree is rebuilt.
    host.onInitTree = [&] { busy << vm().IsMenuFixed(); };
    EXPECT_EQ(choose(2), QStringList{"使用するに設定しました。"});
    EXPECT_EQ(CSettings::instance().Get_(27), "1");
    EXPECT_EQ(busy, QList<bool>{true}) << "keys are kept out while the plug-in objects are replaced";
    EXPECT_FALSE(vm().IsMenuFixed());
    // Choosing item 1 turns proxy use off, which reloads the sources a second time while the menu
    // is again fixed.
    choose(1);
    EXPECT_EQ(busy, (QList<bool>{true, true}));
    EXPECT_EQ(CSettings::instance().Get_(27), "0");
}

} // namespace
