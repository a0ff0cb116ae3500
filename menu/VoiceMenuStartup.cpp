#include "menu/VoiceMenu.h"

#include "menu/MenuTexts.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "menu/IMenuDialogs.h"
#include "menu/IMenuHost.h"
#include "platform/RegExp.h"
#include "platform/UserKey.h"
#include "sources/BookmarkList.h"
#include "sources/CNewsSource.h"
#include "sources/HelpMenu.h"
#include "sources/HostHooks.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechEngine.h"
#include "speech/VoiceNumbering.h"
#include "webtext/CHttp.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"
#include "webtext/HttpParams.h"

#include <QMetaObject>
#include <QSet>

namespace {

const QString kHelpMissing = QStringLiteral("ヘルプファイル(help.txt)が見つかりません");
const QString kHelpUnreadable = QStringLiteral("ヘルプファイル(help.txt)を読み込めません");
const QString kNoJapaneseEngineHelp = QStringLiteral("日本語SAPI音声エンジンがない場合");
const QString kEngineError =
    QStringLiteral("音声エンジンの選択時にエラーが発生しました。\r\n\r\n"
                   "お使いのPCには、このソフトで使用できる音声エンジンがインストールされていない可能性があります。");
const QString kFirstMessageHelp = QStringLiteral("初回メッセージ");
const QString kWelcome = QStringLiteral("Tolvaneへようこそ。");
const QString kOnline = QStringLiteral("ネットワークに接続しています");
const QString kOffline = QStringLiteral("ネットワークに接続していません");
const QString kUpdated = QStringLiteral("、アップデート情報が更新されています");
// "<voices>の<lost voice>が見つからないため、<new voice>で読み上げます。"
const QString kVoiceGone = QStringLiteral("%1の%2が見つからないため、%3で読み上げます。");
const QString kVoice1Name = QStringLiteral("日本語音声");
const QString kVoice2Name = QStringLiteral("英語音声");
const QString kAnd = QStringLiteral("と");

// Language ids of Japanese: the primary language alone and Japanese (Japan).
bool isJapanese(int languageId)
{
    return languageId == 17 || languageId == 1041;
}

} // namespace

bool VoiceMenu::Initialize()
{
    m_ready = false;
    m_news_s = std::make_unique<CNewsSource>();
    if (!m_services.programFolder.isEmpty())
        m_news_s->setProgramFolder(m_services.programFolder);
    m_bmlist = std::make_unique<BookmarkList>();
    m_bmlist2 = std::make_unique<BookmarkList>();
    m_scrapbook = std::make_unique<BookmarkList>();
    m_bbmlist = std::make_unique<BookmarkList>();
    m_regexp = std::make_unique<RegExp>();
    m_regexp->Global = true;
    m_regexp->IgnoreCase = true;
    m_http = std::make_unique<CHttp>();
    m_lines.reset();
    m_browser.reset();
    m_mdata = std::make_unique<CMessageData>();
    m_browser = std::make_unique<CSimpleBrowser>();
    m_cursor = 0;
    m_menu = -1;
    m_depth = 0;
    m_stack_menu = {0};
    m_stack_cursor = {0};
    m_readable = false;
    m_reading = false;

    if (!HelpMenu::global().Initialize()) {
        m_host.setTimerEnabled(IMenuHost::MenuTimer::SrvBlock, false);
        m_host.fatalMessage(HelpMenu::global().isUnreadable() ? kHelpUnreadable : kHelpMissing,
                            IMenuHost::MessageIcon::None);
        return false;
    }
    if (!chooseEngine())
        return false;
    applyVoice1();

    noteVoice1Engine();

    m_offline = m_services.networkReachable && !m_services.networkReachable();

    m_bmlist->setSpokenName(MenuTexts::kCategoryBookmarks);
    m_bmlist->InitInstance(QStringLiteral("bookmark.list"), 3);
    m_bmlist2->setSpokenName(MenuTexts::kSourceBookmarks);
    m_bmlist2->InitInstance(QStringLiteral("nbookmark.list"), 2);
    m_scrapbook->setSpokenName(MenuTexts::kScrapbook);
    m_scrapbook->InitInstance(QStringLiteral("scrapbook.list"), 4);
    m_bbmlist->setSpokenName(MenuTexts::kPageBookmarks);
    m_bbmlist->InitInstance(QStringLiteral("bbookmark.list"), 2);
    // A list that could not be read is not empty: the favourites are not made to stand for it.
    if (m_bbmlist->Get_Num() == 0 && !m_bbmlist->IsUnreadable())
        importFavorites();
    // The per-user key is read by now (the voices, the favourites' folder): one that could not be is said.
    GlobalState::instance().noteFile(UserKey::problem());

    const CSettings &settings = CSettings::instance();
    const HttpParams params =
        HttpParams::make(settings.Get_(SettingsIndex::UseProxy), settings.Get_(SettingsIndex::Proxy));
    m_news_s->InitInstance(params.useragent, params.proxy, params.con_tout, params.recv_tout, params.send_tout);
    m_http->InitInstance(params.useragent, params.proxy, params.con_tout, params.recv_tout, params.send_tout);
    m_browser->InitInstance(*m_http, *m_mdata);

    m_ready = true;
    Set_Menu(MainMenu);
    return true;
}

bool VoiceMenu::chooseEngine()
{
    SpeechEngine *engine = GlobalState::instance().speechEngine.data();
    const int count = engine ? engine->engineCount() : 0;
    CSettings &settings = CSettings::instance();
    if (engine)
        followVoices(*engine);

    const QString stored = settings.Get_(SettingsIndex::Voice1Engine);
    if (const auto e = settingNumber(SettingsIndex::Voice1Engine);
        e && *e >= 1 && *e <= count && isJapanese(engine->languageId(*e))) {
        if (engine->selectEngine(*e))
            return true;
    }
    // Settings that could not be read are not a new user's. A new user's engine is stored once the
    // first-run wizard is done: ended inside it, the program starts with the wizard again.
    if (stored.isEmpty() && !settings.isUnreadable()) {
        m_first_run = true;
        settings.holdBack(SettingsIndex::Voice1Engine);
        settings.holdBack(SettingsIndex::Voice2Engine);
    }

    // ProTALKER wherever it stands, else the first Japanese engine.
    int chosen = 0;
    for (int i = 1; i <= count; ++i) {
        if (isProTalker(engine->modeName(i))) {
            chosen = i;
            break;
        }
        if (chosen == 0 && isJapanese(engine->languageId(i)))
            chosen = i;
    }
    if (chosen == 0) {
        m_host.setTimerEnabled(IMenuHost::MenuTimer::SrvBlock, false);
        m_host.fatalMessage(HelpMenu::global().Get_DlgHelp(kNoJapaneseEngineHelp), IMenuHost::MessageIcon::Critical);
        return false;
    }
    if (!engine->selectEngine(chosen)) {
        m_host.setTimerEnabled(IMenuHost::MenuTimer::SrvBlock, false);
        m_host.fatalMessage(kEngineError, IMenuHost::MessageIcon::None);
        return false;
    }
    settings.Set_(SettingsIndex::Voice1Engine, QString::number(chosen));
    settings.Set_(SettingsIndex::Voice2Engine, QString::number(chosen));
    return true;
}

void VoiceMenu::followVoices(SpeechEngine &engine)
{
    const QStringList now = VoiceNumbering::voicesOf(engine);
    const QStringList before = VoiceNumbering::lastVoices();
    VoiceNumbering::keepVoices(now);

    int fallback = -1;
    struct Gone {
        QString voices;
        QString lost;
        int taken = 0;
    };
    QList<Gone> gone;
    for (const auto &[index, name] :
         {std::pair{SettingsIndex::Voice1Engine, kVoice1Name}, std::pair{SettingsIndex::Voice2Engine, kVoice2Name}}) {
        const auto stored = settingNumber(index);
        if (!stored)
            continue;
        const int n = VoiceNumbering::renumber(before, now, *stored);
        if (n > 0) {
            if (n != *stored)
                CSettings::instance().Set_(index, QString::number(n));
            continue;
        }
        // The voice is gone: the first Japanese voice that can be selected speaks in its place.
        if (fallback < 0) {
            fallback = 0;
            for (int i = 1; i <= engine.engineCount() && fallback == 0; ++i) {
                if (isJapanese(engine.languageId(i)) && engine.selectEngine(i))
                    fallback = i;
            }
        }
        if (fallback == 0)
            continue; // nothing to go to: the choice below says so
        CSettings::instance().Set_(index, QString::number(fallback));
        const QString lost = before.at(*stored - 1);
        if (!gone.isEmpty() && gone.last().lost == lost)
            gone.last().voices += kAnd + name;
        else
            gone.append({name, lost, fallback});
    }
    m_voice_notice.clear();
    for (const Gone &g : gone)
        m_voice_notice += kVoiceGone.arg(g.voices, g.lost, engine.modeName(g.taken));
}

void VoiceMenu::applyVoice1()
{
    if (const auto volume = settingNumber(SettingsIndex::Voice1Volume))
        GlobalDef::Set_Volume(*volume);
    if (const auto speed = settingNumber(SettingsIndex::Voice1Speed))
        GlobalDef::Set_Speed(*speed);
    if (auto pitch = settingNumber(SettingsIndex::Voice1Pitch))
        GlobalDef::Set_Pitch(*pitch, 0);
}

void VoiceMenu::importFavorites()
{
    if (!m_services.favorites)
        return;
    // Saved once, whole: a save for each link would rewrite and sync the growing list thousands of times.
    QSet<QStringList> added;
    for (const MenuServices::FavoriteLink &link : m_services.favorites()) {
        const QString title = link.path.isEmpty() ? link.name : link.path + QLatin1Char('\\') + link.name;
        const QStringList record{title, link.url};
        if (!title.isEmpty() && !link.url.isEmpty() && !added.contains(record)) {
            added.insert(record);
            m_bbmlist->Add(record, true, true);
        }
    }
    if (!added.isEmpty())
        m_bbmlist->Save();
}

void VoiceMenu::InitialSetting()
{
    if (m_setting_done || !m_ready)
        return;
    m_setting_done = true;

    const bool wizard = m_first_run && m_dialogs.InitialWizard();
    // Finished or cancelled by the user, the first run is over.
    if (m_first_run)
        CSettings::instance().storeHeld();
    if (wizard) {
        // The display the user has just chosen, shown now rather than at the next start.
        m_host.Switch_Font();
        m_host.Switch_FontSize();
        m_host.Switch_Color();
        m_host.Switch_TreeView();
        m_host.Set_WindowState();
        // The volume and speed just set by ear, not those the window showed before the wizard.
        m_host.showLevels();
        const QString message = HelpMenu::global().Get_DlgHelp(kFirstMessageHelp);
        GlobalState::instance().MuteSpeech = false;
        speak(message);
        m_dialogs.FirstMessage(message);
        // The box was just closed from the keyboard: the program is in front, though the main loop
        // muted speech while the box was.
        GlobalState::instance().MuteSpeech = false;
    }

    // The greeting comes first: a notice host that is slow or never answers must not keep the user
    // in silence, nor hold back the keys that end the program.
    m_text = greeting(false);
    speak(m_voice_notice + m_text);
    m_voice_notice.clear();
    if (CSettings::instance().Get_(SettingsIndex::CheckAnnouncements) == QLatin1String("1") && !m_offline && m_news_s &&
        m_news_s->Get_WickIdx() >= 1)
        // Queued as an event, not a timer, so the window's timers go on ticking while it downloads.
        QMetaObject::invokeMethod(
            &m_later, [this] { checkAnnouncements(); }, Qt::QueuedConnection);
}

void VoiceMenu::checkAnnouncements()
{
    if (!m_ready || !m_news_s || m_fixed)
        return;
    const qint16 wick = m_news_s->Get_WickIdx();
    if (wick < 1)
        return;
    // Not busy: the keys the user presses after the greeting are taken while it downloads. The host
    // refuses any other plug-in call meanwhile, and Ctrl+Shift+Q stops the download.
    bool updated = false;
    if (m_news_s->Make_NewsList(wick, 1).value_or(false) && m_services.nextUnread) {
        // The unread search stops speech, as it should when the user asks for it; here the greeting
        // is still being heard.
        const HostHooks::SpeechKept greeting;
        updated = m_services.nextUnread(*m_news_s, wick, 1, 0, false) >= 1;
    }
    if (!updated || !m_ready)
        return;
    m_announcement = kUpdated.mid(1);
    // Still on the greeting: it is what the user hears again as the current text.
    if (m_text == greeting(false))
        m_text = greeting(true);
}

QString VoiceMenu::greeting(bool updated) const
{
    if (m_offline)
        return kWelcome + kOffline;
    return kWelcome + kOnline + (updated ? kUpdated : QString());
}

void VoiceMenu::ExitInstance()
{
    m_ready = false;
    if (m_news_s)
        m_news_s->ExitInstance();
    // An operation still running (the window closed during a download) keeps what it uses until
    // the voice menu itself goes.
    if (m_fixed || m_list_loading)
        return;
    m_news_s.reset();
    m_bmlist.reset();
    m_bmlist2.reset();
    m_scrapbook.reset();
    m_bbmlist.reset();
    m_regexp.reset();
    // The browser borrows the client and the line model: it goes before them.
    m_browser.reset();
    m_http.reset();
    m_lines.reset();
    m_mdata.reset();
}
