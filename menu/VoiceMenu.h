#pragma once

#include "menu/IMessageLines.h"
#include "menu/IVoiceMenu.h"
#include "menu/MenuRow.h"
#include "menu/MenuServices.h"
#include "speech/SpeakRoutine.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

class BookmarkList;
class CHttp;
class CMessageData;
class CNewsSource;
class CSimpleBrowser;
class IMenuDialogs;
class IMenuHost;
class QUrl;
class RegExp;
class SpeechEngine;

// The spoken menu a blind user drives the whole program with: 70 numbered menus, each a list of
// items with a cursor, walked with a few keys and answered in speech. What is common to all menus
// (the stack, building a menu, the cursor and its readout, the frame of Enter and Back) is here;
// what each menu holds and does is its row of the menu table. The main window reaches it through
// its public members and it reaches the window only through IMenuHost.
//
// Numbers at the interface are 1-based; 0 means none.
class VoiceMenu : public IVoiceMenu
{
public:
    static constexpr int MenuCount = 70;
    using MenuTable = std::array<MenuRow, MenuCount>;

    // Menus the code knows by number.
    static constexpr qint16 MainMenu = 0;
    static constexpr qint16 SourceList = 1;
    static constexpr qint16 CategoryBookmarkList = 2;
    static constexpr qint16 SourceBookmarkList = 3;
    static constexpr qint16 Scrapbook = 4;
    static constexpr qint16 SettingsMenu = 5;
    static constexpr qint16 ExitConfirmation = 8;
    static constexpr qint16 Voice1Menu = 9;
    static constexpr qint16 UseProxyMenu = 19;
    static constexpr qint16 TrashList = 22;
    static constexpr qint16 VolumeMenu = 25;
    static constexpr qint16 SpeedMenu = 26;
    static constexpr qint16 PitchMenu = 27;
    static constexpr qint16 Voice1EngineMenu = 28;
    static constexpr qint16 Voice2VolumeMenu = 29;
    static constexpr qint16 Voice2SpeedMenu = 30;
    static constexpr qint16 Voice2PitchMenu = 31;
    static constexpr qint16 Voice2EngineMenu = 32;
    static constexpr qint16 FontMenu = 43;
    static constexpr qint16 FontSizeMenu = 44;
    static constexpr qint16 SchemeMenu = 45;
    static constexpr qint16 HighlightMenu = 48;
    static constexpr qint16 WindowMenu = 49;
    static constexpr qint16 TreeMenu = 50;
    static constexpr qint16 OwnTextMenu = 51;
    static constexpr qint16 OwnBackMenu = 52;
    static constexpr qint16 OwnCursorTextMenu = 53;
    static constexpr qint16 PageBookmarkList = 62;
    static constexpr qint16 CategoryList = 64;
    static constexpr qint16 HeadlineList = 65;
    static constexpr qint16 ReadingView = 66;
    static constexpr qint16 FindResults = 67;
    static constexpr qint16 HelpItems = 68;
    static constexpr qint16 HelpText = 69;

    VoiceMenu(IMenuHost &host, IMenuDialogs &dialogs, MenuServices services = MenuServices());
    ~VoiceMenu() override;
    VoiceMenu(const VoiceMenu &) = delete;
    VoiceMenu &operator=(const VoiceMenu &) = delete;

    // One row for every menu number.
    static const MenuTable &menuTable();

    // Objects the window and the other parts read.
    std::unique_ptr<BookmarkList> m_bmlist;  // category bookmarks, bookmark.list
    std::unique_ptr<BookmarkList> m_bmlist2; // news-source bookmarks, nbookmark.list
    std::unique_ptr<CMessageData> m_mdata;   // the open article or page
    std::unique_ptr<CNewsSource> m_news_s;

    // Start-up and shut-down.
    // Sets everything up and builds the main menu. False when the program cannot go on; its fatal
    // failures show their message through the host first.
    bool Initialize();
    // Once per run, at the window's first activation: the first-run dialogs, the announcements
    // check and the greeting.
    void InitialSetting();
    // Releases everything the voice menu owns; afterwards every operation does nothing.
    void ExitInstance();

    // The cursor, Enter and Back.
    void Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump) override;
    // 0 when the program is to end, else 1.
    qint16 Entry(bool jump, bool no_speak);
    void GoBack();
    void GoMain();
    // Tells the voice what a single Enter (else Back) would say, when that is known without doing it.
    void prepareClick(bool enter) override;
    void Go_First() override;
    void Go_Bottom() override;
    bool IsMenuFixed() const override { return m_fixed; }

    // Accessors the window follows the voice menu with.
    QString Get_Text() const { return m_text; }
    QString Get_Message() const;
    qint16 Get_MenuNo() const override { return m_menu; }
    bool IsReading() const { return m_reading; }
    bool IsReadable() const { return m_readable; }
    bool IsHelpReading() const { return m_help_reading; }
    bool IsAllRead() const override { return m_allread_mode != 0; }
    bool IsShutdown() const { return m_shutdown; }
    bool Get_Online() const { return !m_offline; }
    qint16 Get_SourceIdx() const { return m_source; }
    qint16 Get_CategoryIdx() const { return m_category; }
    QString Get_Item(qint32 idx) const;
    qint32 Get_ItemNum() const override { return qint32(m_items.size()); }
    qint32 Get_Index() const override { return m_cursor; }
    QString Get_KijiTitle() const;
    bool IsReverse_LRKey() const override;
    // Voice 1's volume, speed and pitch levels; 0 for a setting that is not a number.
    void Get_Setting(qint16 &vol, qint16 &spd, qint16 &pitch) const override;
    // The open article or page for the window's counters and text box.
    IMessageLines *messageLines() override;
    CNewsSource *newsSource() override { return m_news_s.get(); }
    // Puts back the voice or colour values the current menu was trying out; the built-in browser's
    // history goes too unless `no_browser`.
    void Return_Setting(bool no_browser);

    // Reading.
    bool Read_Message();
    void Stop_Read();
    void Stop_AutoRead(bool back_search) override;
    void Stop_HelpRead() override;
    // Acts on a link, mail or feed-registration line; `text` is the line's read text.
    void Do_ReadingAction(const QString &text, qint16 line_type, bool double_click) override;
    // Opens a web address in the built-in browser, or in the user's browser as setting 50 says
    // (always there with `gaibu_browser`). Only http and https addresses are opened.
    void Open_URL(const QString &url, bool gaibu_browser) override;

    // Continuous reading. Key A starts it in the category list, the headline list, an article and
    // the category bookmarks; the window's timer then calls Next_AllRead between two articles.
    void Start_AllRead() override;
    void Stop_AllRead(bool silent) override;
    // One step: walks to the next unread article and opens it, or ends the walk.
    void Next_AllRead() override;
    // The next unread article of a category, category with one, or bookmarked category with one; 0
    // when there is none. The references receive what was found. The two walks over categories
    // download a list they find empty, once a walk, after announcing it; the step that downloads
    // ends there (nothing found yet) so the announcement is heard before anything else.
    qint32 Get_NextUnread(qint16 s_idx, qint16 &c_idx, qint32 &k_idx);
    qint16 Get_NextUnreadCategory(qint16 s_idx, qint16 &c_idx, qint32 &k_idx, bool beyond_category);
    qint32 Get_NextUnreadBkIdx(qint32 &bk_idx, qint16 &s_idx, qint16 &c_idx, qint32 &k_idx, bool beyond_category);

    // Jumps and commands.
    void Jump_NextLink(bool back_search) override;
    void Jump_NextParagraph(bool back_search) override;
    void Jump_NextUnread(bool back_search) override;
    void Jump_NextHeadline(bool back_search);
    // Loads a page into the built-in browser and shows it as the reading view; `from` is the page
    // that holds the link followed ("" for an address that comes from no page).
    void Go_URL(const QString &url, const QString &title, bool direct, const QString &from = QString());
    // The built-in browser holds a page.
    bool IsBrowser() const;
    bool Move_BM(qint32 move) override;
    void JumpAudioConfig(qint16 menu) override;
    qint16 JumpExit() override;
    void Special();
    void Help();
    void Add() override;
    void Open_HonbunURL() override;
    void JumpBookMark() override;
    void JumpNBookMark() override;
    void JumpBBookMark() override;
    void JumpScrapBook();
    void Clip() override;
    void Clip_TitleURL() override;
    void Delete() override;
    void edit() override;
    void find() override;
    void Read_AllInfo() override;
    void JumpNewsSource() override;
    void JumpConfig() override;
    void Change_ReadState() override;
    void Reload() override;
    void Add_ScrapBook() override;
    void Jump_URLInput() override;
    void Open_EditModeViewer() override;
    void Jump_Google() override;

    // Feed registration. Registers the feed at `url` as a category of the feed source and leaves the
    // outcome to speak in the current text; answers the feed's channel title, "" when it could not
    // be read.
    QString Add_RssModule(const QString &url);
    // The name of the feed file `url` is registered under, inside param/.
    QString Make_ParamFileName(const QString &url) const;

private:
    friend class VoiceMenuProbe;

    // Enters menu n (n > 0), returns to the main menu (0) or goes back one menu (n < 0), then
    // builds the current menu. Speaks nothing.
    void Set_Menu(qint16 n);
    void pushMenu(qint16 n);
    void buildMenu();
    const MenuRow &row() const;

    // Parts of Select_.
    bool moveCursor(qint64 move);
    QString readout(const MenuRow &menuRow, qint32 cursor, bool leftList) const;
    void speakReadout();
    // Tells the engine the readouts of the items near the cursor, the likely next texts.
    void prepareNeighbours(const MenuRow &menuRow);
    // A menu's announcement as its build starts it.
    static QString title(qint16 menu);
    // What a single Enter or Back would say from here; "" when it cannot be known without doing it.
    QString foreseenEntry() const;
    QString foreseenBack() const;
    // A menu entered or gone back to is announced by its title alone.
    static bool keepsTitle(const MenuRow &row);
    void moveFailed();
    // Parts of Entry.
    EntryEnd runEnter(bool jump, bool no_speak);

    // The menus' own builds and Enter actions, named in the menu table.
    // The road to an article (VoiceMenuNews.cpp).
    static void buildSources(VoiceMenu &m);
    static void buildCategories(VoiceMenu &m);
    static void buildHeadlines(VoiceMenu &m);
    static EntryEnd enterSource(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterCategory(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterHeadline(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildCategoryBookmarks(VoiceMenu &m);
    static void buildSourceBookmarks(VoiceMenu &m);
    static EntryEnd enterCategoryBookmark(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterSourceBookmark(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    // After the headline list was entered from a category: the cursor on its first unread article.
    void jumpToFirstUnread();
    // The reading view (VoiceMenuReading.cpp).
    static void buildReadingView(VoiceMenu &m);
    static bool moveLine(VoiceMenu &m, bool absolute, bool hl_jump);
    // Where a move that landed on `landed`, a blank line, goes instead: a blank line is only landed
    // on at an end of the text, and says nothing. Back at the start, to the first line with text; on
    // at the end, to the last line with text when a line was named, else past the last line.
    static qint32 pastBlankEnd(const CMessageData &lines, qint32 landed, bool back, bool absolute);
    static EntryEnd enterReadingView(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void backFromReadingView(VoiceMenu &m);
    // Back while browsing (VoiceMenuBrowsing.cpp).
    void backFromPage();
    // The scrapbook, the page bookmarks (VoiceMenuReading.cpp).
    static void buildScrapbook(VoiceMenu &m);
    static EntryEnd enterScrap(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildPageBookmarks(VoiceMenu &m);
    static EntryEnd enterPageBookmark(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    // The main menu, exit, settings items acting by themselves, trash, bookmark deletion and help
    // (VoiceMenuLists.cpp).
    static EntryEnd enterJumpBookMark(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterJumpNBookMark(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterJumpScrapBook(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterExit(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterExitConfirmation(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterProxyDialog(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterHomePage(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterColorDialog(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildTrash(VoiceMenu &m);
    static EntryEnd enterTrash(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static EntryEnd enterBookmarkDeletion(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildHelpTopics(VoiceMenu &m);
    static EntryEnd enterHelpTopic(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildHelpItems(VoiceMenu &m);
    static EntryEnd enterHelpItem(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildHelpText(VoiceMenu &m);
    // The settings menus: the stored value under the cursor, Enter storing the choice, the voice
    // and colour previews and their undoing, the voice summaries (VoiceMenuSettings.cpp,
    // VoiceMenuVoices.cpp, VoiceMenuDisplay.cpp).
    static void buildSetting(VoiceMenu &m);
    static EntryEnd enterSetting(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    static void buildVoiceSummary(VoiceMenu &m);
    static bool previewVoice1(VoiceMenu &m, qint32 k);
    static bool previewVoice2(VoiceMenu &m, qint32 k);
    static bool previewEngine(VoiceMenu &m, qint32 k);
    static void undoVoice1(VoiceMenu &m);
    static void undoVoices(VoiceMenu &m);
    static bool previewColor(VoiceMenu &m, qint32 k);
    static void undoColors(VoiceMenu &m);
    // The cursor on the item of setting `setting`'s value plus `offset`, with the current-value text
    // when that is an item.
    void Set_SettingCursor(qint16 setting, qint16 offset);
    // The speech engines as the engine menus list them; the installed Japanese fonts.
    void fillEngines();
    void fillFonts();
    // The Enter steps of the menus with more to do than storing (each false when nothing was stored,
    // `m_text` then saying why), and the window and voice changes that follow a store.
    bool checkDisplayChoice(qint32 k);
    void afterDisplayStore(qint32 k, bool &stored);
    void afterVoiceStore(qint32 k);
    // The news sources and the voice menu's HTTP client with the connection values stored now.
    void applyConnection();
    // Enters menu 0 and then `menu` for a jump to a list; `emptyText` when the list has no rows.
    void jumpToList(qint16 menu, const BookmarkList *list, const QString &emptyText, bool tree);
    // Loads every news source again with the current connection values and rebuilds the tree.
    void Init_NewsSource();
    // The source whose plug-in reads the registered feeds.
    bool isFeedSource(qint16 source) const;
    // After the sources were loaded again: the current menu rebuilt in place and the window's views.
    void showReloadedSources();
    // Puts the cursor on the feed whose file is `path`, wherever the reload placed it.
    void followFeedFile(const QString &path);
    // Enter on a feed-registration line of the text on view.
    void registerFeedLine(const QString &url);
    // The parts of Reload and Change_ReadState.
    void reloadPage();
    void reloadHeadlines();
    void reloadSources();
    // Marks every article of the category; `saved` false when the marks could not be written.
    QString markCategory(qint16 category, bool &saved);
    // A line-model build with spoken progress kept quiet.
    qint16 buildLines(const QString &header, const QString &text, const QString &address);

    // Start-up steps.
    bool chooseEngine();
    static bool isProTalker(const QString &modeName);
    // Voice 1's engine decides how some texts are shaped for it (GlobalState's engine flags).
    static void noteVoice1Engine();
    // Keeps settings 4 and 8 on the voices they meant when the installed voices have changed.
    void followVoices(SpeechEngine &engine);
    void applyVoice1();
    void importFavorites();
    QString greeting(bool updated) const;

    // Makes a category's headline list. While it downloads every key is refused, so the list shown
    // afterwards is always the category Enter was pressed on.
    // Builds the list; a list whose page work was cut short is announced as possibly incomplete.
    bool makeNewsList(qint16 source, qint16 category);
    void noteIncompleteList();
    // Adds what is said of the rule or feed files that could not be read to the list's announcement.
    void noteUnreadFiles(const QString &notice);
    // True (after telling the user) when a key must wait because a headline list is downloading.
    bool refuseWhileLoading();
    void speak(const QString &text, bool force = false, qint16 kind = 0);
    // A setting read as a number; nothing when it is not one.
    static std::optional<qint16> settingNumber(int index);
    // Empties the built-in browser's history.
    void clearBrowser();
    // The start sound, then the address to the user's browser or mail program; busy meanwhile.
    void openOutside(const QUrl &url);
    // Where the text in the reading view was read from: the page's address while browsing, else ""
    // (an article's address is only what its plug-in names, not where its text came from).
    QString pageOrigin() const;
    // Open_URL for a link on the page at `from` ("" for an address that comes from no page).
    void openAddress(const QString &url, bool gaibu_browser, const QString &from);
    // `address` is a file of this computer named from a page read from this computer, which may
    // lead to its neighbours.
    bool leadsToNeighbour(const QString &address) const;
    // The line moves of the jumps: to line `line`, spoken, then reading as setting 56 says.
    void jumpToLine(qint32 line, bool back_search, bool hl_jump);
    // Tells the engine what Home, End, Space, Tab, Up and Down would say from the current line of the
    // reading view, so the answer to each is ready when its key comes; `next`, the line that reading
    // on says, before them all.
    void prepareLineMoves(const std::optional<GlobalDef::SpeakHint> &next = std::nullopt);

    // The list commands (VoiceMenuListCommands.cpp).
    // The bookmark or scrapbook store menu `menu` shows; none for any other menu.
    BookmarkList *storeOf(qint16 menu) const;
    // The cursor on `item` of the current menu, and the level of the road a move there would set.
    void placeCursor(qint32 item);
    // The level of the road (source, category or article) that row `r` sets from the cursor.
    void followCursor(const MenuRow &r);
    // The deletion of the current menu on the item at the cursor.
    void deleteHere();
    void deleteSource();
    void deleteCategory();
    void deleteRow(BookmarkList &store);
    void deleteTrashed();
    // After a source or a feed went to the trash: the sources loaded again and the list rebuilt.
    void afterTrashing(bool cursorWasLast);
    // What was not kept when `store` could not be written, or why it was not written; "" when its
    // file holds it.
    QString notSavedText(const BookmarkList *store) const;
    // Said when a change of the read marks of `category` (to read, or to unread) was not kept.
    QString marksNotSavedText(qint16 category, bool toRead) const;
    // `text` spoken as the outcome of a change to `store`; in its place, forced, what was not kept
    // when the store could not be written.
    void speakOutcome(const QString &text, const BookmarkList *store);
    // The outcome of a move to the trash, `failed` naming bookmarks that could not be kept.
    void speakTrashed(const QString &failed);
    // A row of `fields` added to `store`, `added` said; `there` when the store already has it.
    void bookmarkTo(BookmarkList &store, const QStringList &fields, const QString &added, const QString &there);
    void copyOut(const QString &text);
    // Find (VoiceMenuFind.cpp).
    static EntryEnd enterFindHit(VoiceMenu &m, qint32 k, bool jump, bool no_speak);
    // The hits of m_find_text in the searched menu, entered as menu 67. True when there was one hit
    // and the searched menu's item was moved to and spoken.
    bool buildFindResults();
    // From hit `k` of menu 67 back to its item in the searched menu, popped to; false, after saying
    // so, when the item is gone.
    bool backToHit(qint32 k);
    // In the searched menu, now current: the cursor (or the article's current line) on the item of
    // hit number `hit` with text `text`; by number while the list has its length, else by text.
    bool placeOnHit(qint32 hit, const QString &text);
    // The hot keys' dialogs (VoiceMenuHotKeys.cpp): the typed address or search opened as a page.
    void openTyped(const QString &caption, const QString &comment, bool search);

    // Continuous reading's own steps (VoiceMenuAllRead.cpp).
    void resetAllReadPositions();
    bool keepsNoMarks(qint16 source) const;
    // The article a walk over categories takes next in a category, 0 when none.
    qint32 walkArticle(qint16 source, qint16 category, qint32 &k_idx);
    // Fetches a category without articles once a walk, announced first; true when it did.
    bool fetchOnWalk(qint16 source, qint16 category, const QString &notice);
    // The first source and its first category named by row `row` of bookmark.list.
    bool findBookmarked(qint32 row, qint16 &source, qint16 &category);
    // Goes back down the stack to `menu`; false, without moving, when it is not there.
    bool backTo(qint16 menu);
    // The silent moves and Enters of a step up to the found article's headline.
    bool walkToFound();
    void finishAllRead();
    // A move in the article on view during continuous reading that ends its reading (back, or any
    // move with setting 56 at 2): the walk stops there, said, and an article the walk opened keeps its
    // unread mark unless it was read to its end.
    void stopWalkAtMove();
    // Caption and list after a walk or a jump opened an article.
    void showOpened();
    // The unread jump into another category: from the headline list back one menu and into the
    // headline list of `category`, speaking nothing.
    void switchCategory(qint16 category);

    IMenuHost &m_host;
    IMenuDialogs &m_dialogs;
    MenuServices m_services;
    const MenuTable *m_table;

    qint16 m_menu = -1;
    qint32 m_cursor = 0;
    QStringList m_items;
    QString m_text;
    QString m_extra;
    QString m_prefix;
    // The text Entry speaks tells of a change that was not kept: spoken forced, so nothing cuts it short.
    bool m_force_text = false;
    QStringList m_saved_list;
    bool m_use_saved = false;
    qint16 m_source = 0;
    qint16 m_category = 0;
    qint32 m_article = 0;
    std::unique_ptr<BookmarkList> m_scrapbook;
    std::unique_ptr<BookmarkList> m_bbmlist;
    bool m_offline = false;
    std::unique_ptr<RegExp> m_regexp;
    std::unique_ptr<CHttp> m_http;
    std::unique_ptr<CSimpleBrowser> m_browser;
    std::unique_ptr<MessageLinesOf<CMessageData>> m_lines;
    bool m_readable = false;
    bool m_reading = false;
    bool m_help_reading = false;
    QString m_find_text;
    qint16 m_find_menu = 0;
    QList<qint32> m_find_hits;
    qint32 m_find_count = 0;
    // The menus under the current one with their cursors, the main menu at index 0.
    QList<qint16> m_stack_menu{0};
    QList<qint32> m_stack_cursor{0};
    qint16 m_depth = 0;
    bool m_shutdown = false;
    qint16 m_help_topic = 0;
    qint16 m_help_sub = 0;
    bool m_ready = false;
    bool m_fixed = false;
    // The link being followed named a user name and password, which are not sent.
    bool m_link_credentials_dropped = false;
    bool m_first_run = false;
    // Said before the greeting when a stored voice was gone and another took its place.
    QString m_voice_notice;
    bool m_setting_done = false;
    // The start-up announcements check runs once the greeting has been handed over and the window
    // takes keys; what it found is said once the greeting has been heard.
    void checkAnnouncements();
    QString m_announcement;
    // Calls queued for later die with the voice menu.
    QObject m_later;
    // A headline list is downloading on Enter; keys are refused meanwhile.
    bool m_list_loading = false;
    // The last list built may lack headlines: its page's work was cut short.
    bool m_list_incomplete = false;

    qint16 m_allread_mode = 0;
    bool m_allread_hold = false;
    qint16 m_allread_source = 0;
    qint16 m_allread_category = 0;
    qint32 m_allread_article = 0;
    qint32 m_allread_bookmark = 0;
    // Where the walk opened an article last: a source without read marks goes on after it.
    struct WalkPlace {
        qint16 source = 0;
        qint16 category = 0;
        qint32 article = 0;
    };
    WalkPlace m_allread_opened;
    // Categories the walk has downloaded (source in the high half): an empty or failed one is passed
    // over afterwards instead of being fetched and announced again and again.
    QSet<qint32> m_allread_fetched;
    // The step downloaded a category; the next one goes on once its announcement has been heard.
    bool m_allread_wait = false;
};
