#pragma once

#include "core/CFormState.h"
#include "frame/KeyDispatch.h"
#include "menu/IMenuHost.h"
#include "platform/ClockTimer.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CopyHandover;
class IAppColor;
class IMenuDialogs;
class IVoiceMenu;
class MigemoDict;
class QFrame;
class QLCDNumber;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class ReadConv;
class WrappedRows;
class SpeechEngine;

// The program's main window and its start-up object. It builds the program-wide objects in a fixed
// order, creates the voice menu and runs the main loop; it shows what the voice menu says (the tree
// of sources and categories, the current menu's items, the text last spoken, the counters and the
// voice levels) and hands every key to the voice menu. Its parts are spread over several files: the
// controls here, start-up and shut-down, the main loop and timers, and the views. The voice menu
// reaches the window through IMenuHost alone.
class MainForm : public QMainWindow, public IMenuHost
{
    Q_OBJECT
public:
    // What the window starts with; the program passes its command line and folder, tests their own parts.
    struct Options {
        // The command line after the program's name.
        QStringList arguments;
        // Where the plug-ins and native libraries are; the program's own folder when empty.
        QString programFolder;
        // Each part is the program's own when not given.
        std::function<std::unique_ptr<IVoiceMenu>()> makeVoiceMenu;
        std::function<std::unique_ptr<SpeechEngine>()> makeSpeechEngine;
        std::function<std::unique_ptr<IAppColor>()> makeAppColor;
        // Keeps the screen readers quiet while the program speaks; nothing until a silencer is given.
        std::function<void()> blockScreenReaders;
        // How long a second start waits for the running copy to take over; 1.5 seconds when not given,
        // so that whatever happens the user hears something within two.
        std::optional<int> handoverTimeoutMs;
    };
    // How start-up ended: running, ended at once (a second copy, the install switch), or stopped;
    // Refused: the program may not run on its data folder now, and refusal() says why.
    enum class LoadResult { Running, Ended, CaptionsMissing, VoiceMenuFailed, Refused };
    // Which window is in front: another program's, this one, or a dialog opened through Open_Dlg.
    enum class FocusState { Other = 0, Main = 1, Dialog = 2 };
    // The two command-line switches; each counts only as the whole command line.
    static const QString InstallSwitch;
    static const QString ScreenReaderSwitch;
    // The maker's home page; "" when the program was built without a site.
    static QString HomePage();
    // Said by the logo instead of opening a home page that cannot come.
    static const QString NoHomePage;
    // The host of the web search the Z key asks.
    static const QString SearchHost;
    // The product name directly followed by its version.
    static QString programTitle();
    // The list's line for item `index` of `count`: the number right-aligned behind at least two
    // blanks, a period and a full-width blank, then the text.
    static QString listLine(qint32 index, qint32 count, const QString &text);
    // What of a text the views show on one line: a few hundred characters at most.
    static QString shownOnALine(const QString &text);

    explicit MainForm(Options options = {}, QWidget *parent = nullptr);
    ~MainForm() override;

    // Start-up, step by step. With Running the window is ready to be shown and its main loop runs.
    LoadResult Form_Load();
    // The window is about to close; true cancels the close. `byUser`: the close box, the window menu
    // or Alt+F4, which become the exit command; any other close goes ahead.
    bool Form_QueryUnload(bool byUser);
    // Ends the program as Ctrl+Shift+Q does, from the main loop at its next tick, or from here a moment
    // later should a dialog or a long operation hold the loop.
    void endAtOnce();
    // The process's exit code after a start-up that did not end in Running.
    int exitCode() const { return m_exitCode; }
    // After Refused: what the user is told, and what to do.
    QString refusal() const { return m_refusal; }

    // The window's keys and the state they share with its timers (m_busy, m_end, the press queue).
    KeyDispatch &keys() { return m_keys; }
    // Keys reach the program through the hook while the window is active.
    void SetEnable_Hook(bool enable) { m_keys.SetEnable_Hook(enable); }

    // The speech engine's events; the speak routine also calls them in screen-reader mode.
    void DirectSS1_AudioStart(qint32 hi = 0, qint32 lo = 0);
    void DirectSS1_AudioStop(qint32 hi = 0, qint32 lo = 0);
    // Around every modal dialog of the voice menu: reading stops and the window's hook is off.
    void Open_Dlg() override;
    void Close_Dlg() override;

    // The views, refreshed by the voice menu whenever its state changes.
    void Init_Tree() override;
    void Update_Tree() override;
    void Update_List() override;
    void Switch_Color() override;
    void Switch_FontSize() override;
    void Switch_Font() override;
    void Switch_TreeView() override;
    void Set_WindowState() override;
    // Main-loop ticks a maximised window is given to be maximised by the window manager.
    static constexpr int kMaximizeTicks = 10;
    void showLevels() override;
    // The colour calls of the voice menu's colour menus, on the app colours.
    void setViewColors(qint16 col_type, qint32 fore, qint32 back) override;
    void setHighLightColor(qint16 col_type, qint32 fore, qint32 back) override;
    qint32 currentColor(qint16 col_no) const override;
    qint32 stdColor(qint16 std_idx) const override;
    // The height in pixels that one text line of Text_Msg needs.
    qint32 Get_TextHeight() const;
    // The height Text_Msg needs to show its whole text wrapped at its width: one line at least, half
    // the window's inside at most (it scrolls beyond).
    int messageHeight() const;
    // Text_Msg's text; positions in it (lines end in CR LF) are those the spoken line is selected by.
    void setMessageText(const QString &text) override;
    QString messageText() const { return m_messageText; }

    // The rest of what the voice menu asks of the window.
    void setTimerEnabled(MenuTimer timer, bool enabled) override;
    void setProgressBarWidth(int width) override;
    void setCaption(const QString &caption) override;
    void setProgressMute(bool mute) override;
    void yieldToEvents() override;
    void fatalMessage(const QString &text, MessageIcon icon) override;

    // The timers' ticks.
    void Timer_Read_Timer();
    void Timer_Click_Timer();
    void Timer_AllRead_Timer();
    void Timer_SRV_Block_Timer();
    void Timer_Terminate_Timer();

    // The one voice menu, and the reading-conversion rules; both exist from their start-up steps on.
    std::unique_ptr<IVoiceMenu> VMenu;
    std::unique_ptr<ReadConv> m_readconv;
    // The Migemo dictionary answered its test query at start.
    bool m_migemo = false;

    QPlainTextEdit *Text_Msg = nullptr;
    QListWidget *List_Select = nullptr;
    QTreeWidget *TreeView_Board = nullptr;
    QLCDNumber *DigitalD_Read = nullptr;
    QLCDNumber *DigitalD_Total = nullptr;
    QLCDNumber *DigitalD_Vol = nullptr;
    QLCDNumber *DigitalD_Speed = nullptr;
    QLCDNumber *DigitalD_Pitch = nullptr;
    QLabel *Label_Sel = nullptr;
    QLabel *Label_Total = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QFrame *Picture_Set = nullptr;
    QLabel *Label_Online = nullptr;
    QLabel *Label_Speak = nullptr;
    QLabel *Label_ProgBar = nullptr;
    QLabel *Image1 = nullptr;

    // Timer_Click and Timer_Number belong to the key dispatch.
    ClockTimer Timer_Read{50};
    ClockTimer Timer_AllRead{100};
    ClockTimer Timer_SRV_Block{10};
    ClockTimer Timer_Terminate{7000};

    SpeechEngine *DirectSS1() const { return m_engine.get(); }
    IAppColor *appColor() const { return m_appColor.get(); }
    FocusState focusState() const { return m_focus_state; }
    bool isDialogOpen() const { return m_dlg_open; }
    bool isReadingView() const { return m_reading_view; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls and their fixed places.
    void createControls();
    void placeTopStrip();
    int tw(int twips) const;

    // Start-up and shut-down.
    void runInstall();
    void enterScreenReaderMode();
    void connectSpeech();
    void connectNeighbours();
    void Apply_Language();
    void showOnline();
    void openMigemo();
    void Form_Resize();
    void Form_Unload();
    void Image1_Click();

    // Main loop.
    void exitSequence();
    // The end at once was asked for: the main loop ends the program at its next tick, or this does
    // a moment later should anything hold the loop.
    void endSoonAnyway();
    void readingViewLayout();
    void focusTracking();
    // Brings the window back to the front after a window of its own closed, with a grace for the
    // window system's answer.
    void takeFrontBack();
    // The program's dialog in front of the window: a modal box, or the talking dialog shown last.
    static QWidget *dialogInFront();
    // What is said on coming back to the program with `front` in front; empty for a nameless window.
    QString returnText(const QWidget *front) const;
    // A second start of the program: the window (or its open dialog) comes to the front and says so.
    void comeToFront();
    void Check_ReadConv();
    void Show_Counter(qint32 current, qint32 total);
    // One resolved press of the click timer; true when the window's views are to follow it.
    bool actOnClick(const KeyDispatch::ClickStep &step);
    void refreshAfterClick();
    void speakIndicator(bool speaking);

    // Views.
    // A window to be maximised that the window system left smaller is made as large as the screen.
    void fillScreenWhenNotMaximized();
    QTreeWidgetItem *addNode(const QString &key, QTreeWidgetItem *parent, const QString &text, int image);
    void markNode(QTreeWidgetItem *node, bool current);
    // Makes the item list show the voice menu's `count` items.
    void showItems(qint32 count);
    void selectListEntry(qint32 index);
    // Outside the reading view: the text box as tall as its text needs, the list below it to the
    // bottom.
    void placeMessageAndList();
    void selectMessageRange(qint32 start, qint32 length);
    bool inReadingView() const;
    int clientWidth() const;
    int clientHeight() const;

    Options m_options;
    QString m_programFolder;
    KeyDispatch m_keys{this};
    std::unique_ptr<IMenuDialogs> m_dialogs;
    std::unique_ptr<SpeechEngine> m_engine;
    std::unique_ptr<IAppColor> m_appColor;
    std::unique_ptr<MigemoDict> m_migemoDict;
    std::unique_ptr<CopyHandover> m_handover;
    CFormState m_formstate;

    bool m_loaded = false;
    bool m_connected = false;
    bool m_ending = false;
    int m_exitCode = 0;
    QString m_refusal;
    bool m_dlg_open = false;
    // Main-loop ticks after a dialog closed in which no window in front still means the window is
    // about to come back, not that another program took the front.
    int m_dlg_return_ticks = 0;
    // The window last seen in front, and the ticks without one since it closed in an open dialog.
    QPointer<QWidget> m_last_front;
    int m_handover_ticks = 0;
    FocusState m_focus_state = FocusState::Main;
    // When a second start last brought the window to the front (Clock::elapsedMs); -1 when none is pending.
    qint64 m_frontAskedAt = -1;
    qint16 m_tick = 0;
    bool m_first_done = false;
    // The first activation's first-run windows and greeting are under way: they are the program's
    // own, so their coming and going is no leaving and no coming back.
    bool m_first_setting = false;
    bool m_reading_view = false;
    // Ticks left before a window set to be maximised is checked for it.
    int m_maximizeTicks = 0;
    // The window is being made as large as the screen by hand.
    bool m_fillingScreen = false;
    qint32 m_saved_cursor_back = 0;
    qint32 m_tree_source = 0;
    qint32 m_tree_category = 0;
    QHash<QString, QTreeWidgetItem *> m_nodes;
    // The pictures of a source node and a category node.
    QIcon m_nodeIcons[2];
    // The voice menu's items as the item list's rows show them, and the rows' common height.
    QStringList m_listItems;
    WrappedRows *m_rows = nullptr;
    QString m_messageText;
};
