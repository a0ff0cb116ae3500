#include "MenuFixture.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "sources/HelpMenu.h"
#include "speech/VoiceNumbering.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace {

using Voice = RecordingEngine::Voice;
using Param = SpeechEngine::Param;

const QString kGreeting = QStringLiteral("Tolvaneへようこそ。ネットワークに接続しています");
const QString kOfflineGreeting = QStringLiteral("Tolvaneへようこそ。ネットワークに接続していません");
const QString kUpdated = QStringLiteral("、アップデート情報が更新されています");

Voice japanese(const QString &name)
{
    return {name, QStringLiteral("second"), 1041, true};
}

Voice english(const QString &name)
{
    return {name, QStringLiteral("second"), 1033, true};
}

// The dialogs of a first run, recorded.
class FirstRunDialogs : public CancelledDialogs
{
public:
    QStringList shown;
    bool InitialWizard() override
    {
        shown << QStringLiteral("wizard");
        return true;
    }
    void FirstMessage(const QString &message) override { shown << QStringLiteral("welcome ") + message; }
};

class StartupTest : public MenuFixture
{
protected:
    // Starts with another set of installed voices in place of the rig's own.
    bool startWith(QList<Voice> voices)
    {
        engine = std::make_unique<RecordingEngine>(std::move(voices));
        GlobalState::instance().speechEngine = engine.get();
        return start();
    }
    QString settingValue(int index) const { return CSettings::instance().Get_(index); }
    // What the plug-in `source` was set up with, and the category it last made.
    QString pluginArguments(qint16 source) { return vm().m_news_s->Get_Date(source, 1, 1); }
    void addWick(const QByteArray &table = "SourceName=Announcements\nCategory=News\nItem=a|http://a/|text\n")
    {
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_wick")));
        data.writeFile(QStringLiteral("ns_wick.table"), table);
    }

    std::unique_ptr<RecordingEngine> engine;
};

TEST_F(StartupTest, FirstRunChoosesTheEngineStoresItAndGreetsWithoutTheWizard)
{
    setting(1, "7");
    setting(2, "5");
    setting(3, "2");
    ASSERT_TRUE(start());

    EXPECT_TRUE(VoiceMenuProbe::firstRun(vm()));
    EXPECT_EQ(settingValue(4), "1");
    EXPECT_EQ(settingValue(8), "1");
    EXPECT_EQ(rig.engine.selectedEngine(), 1);
    // Voice 1's levels spread over the engine's limits.
    EXPECT_EQ(rig.engine.value(Param::Volume), 45874);
    EXPECT_EQ(rig.engine.value(Param::Speed), 240);
    EXPECT_EQ(rig.engine.value(Param::Pitch), 90);
    // The main menu is built but nothing has been said yet.
    EXPECT_EQ(vm().Get_MenuNo(), 0);
    EXPECT_EQ(vm().Get_Index(), 0);
    EXPECT_EQ(vm().Get_Text(), "メインメニューです");
    EXPECT_EQ(vm().Get_ItemNum(), 7);
    EXPECT_TRUE(spoken().isEmpty());

    vm().InitialSetting();
    EXPECT_EQ(spoken(), QStringList{kGreeting});
    EXPECT_EQ(vm().Get_Text(), kGreeting);
    // Only once per run.
    vm().InitialSetting();
    EXPECT_EQ(spoken(), QStringList{kGreeting});
}

TEST_F(StartupTest, FirstRunWithTheDialogsSpeaksTheWelcomeMessageFirst)
{
    FirstRunDialogs firstRun;
    menu = std::make_unique<VoiceMenu>(host, firstRun, services);
    ASSERT_TRUE(menu->Initialize());
    GlobalState::instance().MuteSpeech = true;
    vm().InitialSetting();

    const QString message = HelpMenu::global().Get_DlgHelp(QStringLiteral("初回メッセージ"));
    ASSERT_FALSE(message.trimmed().isEmpty());
    EXPECT_EQ(firstRun.shown, (QStringList{"wizard", "welcome " + message}));
    EXPECT_EQ(spoken(), (QStringList{message, kGreeting}));
}

TEST_F(StartupTest, TheDisplayChosenInTheWizardIsShownBeforeTheWelcomeBox)
{
    // The dialogs note their showing among the window's calls, so the order is one list.
    class Ordered : public CancelledDialogs
    {
    public:
        explicit Ordered(QStringList &calls) : m_calls(calls) {}
        bool InitialWizard() override
        {
            m_calls << QStringLiteral("wizard");
            return true;
        }
        void FirstMessage(const QString &) override { m_calls << QStringLiteral("welcome"); }

    private:
        QStringList &m_calls;
    };
    for (const bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "first run" : "engine stored");
        setting(4, firstRun ? "" : "1");
        Ordered ordered(host.calls);
        menu = std::make_unique<VoiceMenu>(host, ordered, services);
        ASSERT_TRUE(menu->Initialize());
        host.calls.clear();
        vm().InitialSetting();
        QStringList shown;
        for (const QString &call : host.calls.filter(QRegularExpression("^(wizard|welcome|Switch_|Set_WindowState)")))
            shown << call.section(u' ', 0, 0); // the window state's call carries the state it sets
        const QStringList expected = {"wizard",          "Switch_Font",     "Switch_FontSize", "Switch_Color",
                                      "Switch_TreeView", "Set_WindowState", "welcome"};
        EXPECT_EQ(shown, firstRun ? expected : QStringList());
        menu.reset();
    }
}

TEST_F(StartupTest, AStoredEngineSkipsTheWizard)
{
    setting(4, "1");
    FirstRunDialogs firstRun;
    menu = std::make_unique<VoiceMenu>(host, firstRun, services);
    ASSERT_TRUE(menu->Initialize());
    vm().InitialSetting();
    EXPECT_TRUE(firstRun.shown.isEmpty());
    EXPECT_EQ(spoken(), QStringList{kGreeting});
}

TEST_F(StartupTest, EngineChoice)
{
    const Voice unselectable{QStringLiteral("Broken"), QStringLiteral("second"), 1041, false};
    struct Case {
        const char *name;
        QList<Voice> voices;
        QString stored;
        int chosen;
        QString storedAfter; // settings 4 and 8 afterwards ("" = untouched)
        bool proTalker;
        bool lhTts;
    };
    const QList<Case> cases = {
        {"stored Japanese engine", {japanese("A"), japanese("B")}, "2", 2, "", false, false},
        {"stored number beyond the engines", {japanese("A"), japanese("B")}, "5", 1, "1", false, false},
        {"stored engine no longer Japanese", {japanese("A"), english("E")}, "2", 1, "1", false, false},
        {"stored engine that cannot be selected", {japanese("A"), unselectable}, "2", 1, "1", false, false},
        {"language 17 counts as Japanese", {english("E"), {"J17", "second", 17, true}}, "", 2, "2", false, false},
        {"ProTALKER in any letter case wins",
         {japanese("A"), japanese("B"), english("protalker")},
         "",
         3,
         "3",
         true,
         false},
        {"L&H TTS3000 noticed", {{"l&h tts3000", "second", 1041, true}}, "", 1, "1", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A machine of its own: no voices recorded by the case before.
        VoiceNumbering::keepVoices({});
        setting(4, c.stored);
        setting(8, "9");
        ASSERT_TRUE(startWith(c.voices));
        EXPECT_EQ(engine->selectedEngine(), c.chosen);
        EXPECT_EQ(settingValue(4), c.storedAfter.isEmpty() ? c.stored : c.storedAfter);
        EXPECT_EQ(settingValue(8), c.storedAfter.isEmpty() ? "9" : c.storedAfter);
        EXPECT_EQ(GlobalState::instance().ProTalkerEngine, c.proTalker);
        EXPECT_EQ(GlobalState::instance().LhTts3000Engine, c.lhTts);
        EXPECT_EQ(VoiceMenuProbe::firstRun(vm()), c.stored.isEmpty());
        EXPECT_TRUE(host.fatals.isEmpty());
    }
}

TEST_F(StartupTest, StoredEnginesFollowTheirVoicesWhenVoicesComeAndGo)
{
    const Voice openJTalk = japanese("Open JTalk Japanese");
    const Voice espeakJa = japanese("espeak-ng Japanese");
    const Voice espeakEn = english("espeak-ng English");
    const QStringList all{"Open JTalk Japanese", "espeak-ng Japanese", "espeak-ng English"};
    const QStringList espeakOnly{"espeak-ng Japanese", "espeak-ng English"};
    const QString gone = QStringLiteral("のOpen JTalk Japaneseが見つからないため、espeak-ng Japaneseで読み上げます。");
    struct Case {
        const char *name;
        QStringList before;
        QList<Voice> now;
        const char *stored4;
        const char *stored8;
        const char *after4;
        const char *after8;
        QString notice;
    };
    const QList<Case> cases = {
        {"Open JTalk added", espeakOnly, {openJTalk, espeakJa, espeakEn}, "1", "2", "2", "3", ""},
        {"Open JTalk removed", all, {espeakJa, espeakEn}, "2", "3", "1", "2", ""},
        {"unchanged", all, {openJTalk, espeakJa, espeakEn}, "1", "3", "1", "3", ""},
        {"chosen voice removed", all, {espeakJa, espeakEn}, "1", "1", "1", "1", "日本語音声と英語音声" + gone},
        {"second voice's choice removed", all, {espeakJa, espeakEn}, "2", "1", "1", "1", "英語音声" + gone},
        {"no record yet", {}, {openJTalk, espeakJa, espeakEn}, "1", "3", "1", "3", ""},
        {"another engine before", {"Kyoko", "Alex"}, {espeakJa, espeakEn}, "1", "2", "1", "2", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VoiceNumbering::keepVoices(c.before);
        setting(4, c.stored4);
        setting(8, c.stored8);
        ASSERT_TRUE(startWith(c.now));
        EXPECT_EQ(settingValue(4), c.after4);
        EXPECT_EQ(settingValue(8), c.after8);
        EXPECT_EQ(engine->selectedEngine(), QString(c.after4).toInt());
        EXPECT_EQ(VoiceNumbering::lastVoices(), VoiceNumbering::voicesOf(*engine));

        vm().InitialSetting();
        EXPECT_EQ(engine->texts(), QStringList{c.notice + kGreeting});
    }
}

TEST_F(StartupTest, FatalFailuresShowTheirMessageAndStopStartUp)
{
    const QString noEngineHelp = QStringLiteral("日本語SAPI音声エンジンがない場合");
    const QString selectError =
        QStringLiteral("音声エンジンの選択時にエラーが発生しました。\r\n\r\n"
                       "お使いのPCには、このソフトで使用できる音声エンジンがインストールされていない"
                       "可能性があります。");
    struct Case {
        const char *name;
        QList<Voice> voices;
        bool removeHelp;
        IMenuHost::MessageIcon icon;
    };
    const QList<Case> cases = {
        {"no engine at all", {}, false, IMenuHost::MessageIcon::Critical},
        {"no Japanese engine", {english("E1"), english("E2")}, false, IMenuHost::MessageIcon::Critical},
        {"the engine found cannot be selected", {{"J", "second", 1041, false}}, false, IMenuHost::MessageIcon::None},
        {"help.txt missing", {japanese("A")}, true, IMenuHost::MessageIcon::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingMenuHost();
        if (c.removeHelp) {
            ASSERT_TRUE(QFile::remove(data.filePath("help.txt")));
        }
        ASSERT_FALSE(startWith(c.voices));

        // The screen readers may read the box: their silencing stops first.
        EXPECT_EQ(host.calls, (QStringList{"timer SrvBlock off", "fatal"}));
        ASSERT_EQ(host.fatals.size(), 1);
        EXPECT_EQ(host.fatals[0].icon, c.icon);
        if (c.removeHelp) {
            EXPECT_EQ(host.fatals[0].text, "ヘルプファイル(help.txt)が見つかりません");
        } else if (c.icon == IMenuHost::MessageIcon::Critical) {
            EXPECT_EQ(host.fatals[0].text, HelpMenu::global().Get_DlgHelp(noEngineHelp));
            EXPECT_TRUE(host.fatals[0].text.contains("日本語を読み上げられる音声が見つからない"));
        } else {
            EXPECT_EQ(host.fatals[0].text, selectError);
        }
        EXPECT_EQ(settingValue(4), "");

        // A voice menu that did not start takes no key.
        vm().Select_(1, false, false, false);
        EXPECT_EQ(vm().Entry(false, false), 1);
        vm().GoBack();
        vm().InitialSetting();
        EXPECT_TRUE(spoken().isEmpty());
        EXPECT_TRUE(engine->spoken().isEmpty());
    }
}

TEST_F(StartupTest, OfflineGreetingAndNoAnnouncementsDownload)
{
    addWick();
    online = false;
    ASSERT_TRUE(start());
    EXPECT_FALSE(vm().Get_Online());
    vm().InitialSetting();
    EXPECT_EQ(spoken(), QStringList{kOfflineGreeting});
    EXPECT_TRUE(pluginArguments(vm().m_news_s->Get_WickIdx()).endsWith("|made "));
}

// The greeting comes at once; the check follows from the event loop, busy while the plug-in
// downloads, and news it finds is said once the greeting has been heard.
TEST_F(StartupTest, AnnouncementsCheck)
{
    struct Case {
        const char *name;
        QString setting36;
        qint32 unread;
        bool asked;
        QString greeting;
    };
    const QList<Case> cases = {
        {"news waiting", "1", 1, true, kGreeting + kUpdated},
        {"nothing new", "1", 0, true, kGreeting},
        {"check switched off", "0", 1, false, kGreeting},
    };
    addWick();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setting(36, c.setting36);
        QStringList asked;
        services.nextUnread = [&](CNewsSource &, qint16 source, qint16 category, qint32 idx, bool back) {
            asked << QStringLiteral("%1 %2 %3 %4").arg(source).arg(category).arg(idx).arg(back);
            return c.unread;
        };
        ASSERT_TRUE(start());
        forget();
        vm().InitialSetting();
        EXPECT_EQ(spoken(), QStringList{kGreeting});
        EXPECT_TRUE(asked.isEmpty());

        // Not busy while the plug-in downloads: keys are taken meanwhile.
        bool fixedDuringDownload = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { fixedDuringDownload |= vm().IsMenuFixed(); });
        probe.start(0);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        probe.stop();
        EXPECT_EQ(asked, c.asked ? QStringList{"1 1 0 0"} : QStringList());
        EXPECT_FALSE(fixedDuringDownload);
        EXPECT_FALSE(vm().IsMenuFixed());
        EXPECT_EQ(vm().Get_Text(), c.greeting);

        forget();
        vm().Read_Message();
        EXPECT_EQ(spoken(), c.greeting == kGreeting ? QStringList() : QStringList{kUpdated.mid(1)});
    }
}

TEST_F(StartupTest, ConnectionValuesReachThePlugIns)
{
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_plain")));
    setting(28, "proxy.example:8080");
    const QString base = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)|%1|2000|8000|8000|made ";
    for (const char *use : {"0", "1"}) {
        setting(27, use);
        ASSERT_TRUE(start());
        EXPECT_EQ(pluginArguments(1), base.arg(use == QLatin1String("1") ? "proxy.example:8080" : "")) << use;
    }
}

TEST_F(StartupTest, FavoritesFillAnEmptyPageBookmarkList)
{
    services.favorites = [] {
        return QList<MenuServices::FavoriteLink>{{"", "Top", "http://a.example/"},
                                                 {"News", "Daily", "http://b.example/"},
                                                 {"News", "No address", ""},
                                                 {"", "Top", "http://a.example/"}};
    };
    ASSERT_TRUE(start());
    BookmarkList *pages = VoiceMenuProbe::pageBookmarks(vm());
    ASSERT_EQ(pages->Get_Num(), 2);
    EXPECT_EQ(pages->Get_Params(1), (QStringList{"Top", "http://a.example/"}));
    EXPECT_EQ(pages->Get_Params(2), (QStringList{"News\\Daily", "http://b.example/"}));
    EXPECT_TRUE(data.readFile("bbookmark.list").contains("News\\Daily,http://b.example/"));

    // A list with rows is left alone.
    data.writeFile("bbookmark.list", "Mine,http://mine.example/\r\n");
    ASSERT_TRUE(start());
    pages = VoiceMenuProbe::pageBookmarks(vm());
    ASSERT_EQ(pages->Get_Num(), 1);
    EXPECT_EQ(pages->Get_Param(1, 1), "Mine");
}

TEST_F(StartupTest, AfterExitInstanceNothingActs)
{
    startQuietly();
    vm().ExitInstance();
    EXPECT_EQ(vm().m_news_s, nullptr);
    vm().Select_(1, false, false, false);
    EXPECT_EQ(vm().Entry(false, false), 1);
    vm().GoBack();
    vm().GoMain();
    EXPECT_TRUE(spoken().isEmpty());
    EXPECT_TRUE(vm().Get_KijiTitle().isEmpty());
}

} // namespace
