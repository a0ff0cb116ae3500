// Start-up, activation, close box, resize and unload of the main window.
#include "frame/MainForm.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/MigemoDict.h"
#include "core/SettingsIndex.h"
#include "core/VirtualKey.h"
#include "core/mKeyboardHook.h"
#include "dialogs/CAppColor.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/SpokenNotice.h"
#include "dialogs/TalkingDialogs.h"
#include "frame/CopyHandover.h"
#include "frame/GlobalDef.h"
#include "frame/InstallCheck.h"
#include "frame/PowerOff.h"
#include "frame/ProgramEnd.h"
#include "frame/SingleCopy.h"
#include "frame/SpeechEngineFactory.h"
#include "menu/MenuServices.h"
#include "menu/VoiceMenu.h"
#include "platform/ColorRef.h"
#include "platform/DataFolder.h"
#include "plugins/kit/PluginMessages.h"
#include "sources/FileT.h"
#include "sources/HostHooks.h"
#include "speech/CSrCntl.h"
#include "speech/CVoiceSource_Orca.h"
#include "speech/ReadConv.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechEngine.h"
#include "speech/mSpeakTextBox.h"
#include "webtext/CCharRef.h"
#include "webtext/CUrl.h"
#include "webtext/WebTextHooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextStream>

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr quint32 kOnlineYellow = 0x00FFFF;
// The usual colour of an active window's border: the indicators' "off" colour.
constexpr quint32 kActiveBorder = 0xB4B4B4;
// How long a second start waits for the running copy to take over: the start is heard within two
// seconds, from the running copy or from this one.
constexpr int kHandoverTimeoutMs = 1500;
// A running copy that took the folder only a moment ago may be still starting (both started in the
// same instant, on a loaded machine): it is given this long to answer, once it is found listening.
constexpr int kStartingAnswerMs = 10000;
const QString kHandoverUnanswered = QStringLiteral("Tolvane はすでに起動していますが、応答がありませんでした。"
                                                   "しばらく待ってから、起動し直してください");

void setTextColour(QLabel *label, quint32 colorref)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorRef::toColor(colorref));
    label->setPalette(palette);
}

void setFontName(QWidget *widget, const QString &name)
{
    QFont font = widget->font();
    font.setFamilies({name});
    widget->setFont(font);
}

} // namespace

MainForm::LoadResult MainForm::Form_Load()
{
    m_programFolder =
        m_options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.programFolder;
    PowerOff::setProgramFolder(m_programFolder);

    // Nothing is read or written in the data folder before this copy knows it is the one copy on it.
    switch (SingleCopy::acquire()) {
    case SingleCopy::Start::Run:
        break;
    case SingleCopy::Start::HandOver:
        // Started again: the running copy comes to the front and says so, and this one ends.
        if (CopyHandover::knock(&SingleCopy::runningCopyPath, m_options.handoverTimeoutMs.value_or(kHandoverTimeoutMs),
                                SingleCopy::holderIsStarting(kStartingAnswerMs) ? kStartingAnswerMs : 0)) {
            m_exitCode = 0;
            return LoadResult::Ended;
        }
        m_refusal = kHandoverUnanswered;
        m_exitCode = 1;
        return LoadResult::Refused;
    case SingleCopy::Start::Refused:
        m_refusal = SingleCopy::refusal();
        m_exitCode = 1;
        return LoadResult::Refused;
    }
    // Listening from the moment the lock is held: a copy started in the same instant finds this one
    // at once, and is answered once this start is done.
    m_handover = std::make_unique<CopyHandover>();
    if (m_handover->listen(SingleCopy::handoverPath()))
        connect(m_handover.get(), &CopyHandover::knocked, this, &MainForm::comeToFront);
    CSettings::instance().InitInstance();
    CMenuData::instance().InitInstance();
    CCharRef::global().InitInstance();
    CUrl::global().InitInstance();
    FileT::global().InitInstance();
    // Without its captions the program has nothing to show or say.
    if (!CStringTable::instance().InitInstance()) {
        m_handover.reset();
        SingleCopy::release();
        m_exitCode = 2;
        return LoadResult::CaptionsMissing;
    }
    // The one copy on this data folder: what a save stopped half-way left is its own to remove, and
    // a folder that can keep nothing, or was another computer's, is said with the greeting.
    DataFolder::removeLeftovers();
    GlobalState::instance().noteFile(SingleCopy::takeOverNotice());
    GlobalState::instance().noteFile(DataFolder::writeProblem());

    const QString commandLine = m_options.arguments.join(QLatin1Char(' '));
    if (commandLine == InstallSwitch) {
        runInstall();
        return LoadResult::Ended;
    }
    connectSpeech();
    connectNeighbours();
    if (commandLine == ScreenReaderSwitch)
        enterScreenReaderMode();

    m_keys.m_key_count = 0;
    m_focus_state = FocusState::Main;
    setWindowTitle(programTitle());
    Label_ProgBar->resize(0, Label_ProgBar->height());

    m_appColor = m_options.makeAppColor ? m_options.makeAppColor() : std::make_unique<CAppColor>();
    m_appColor->Initialize();
    m_keys.m_keytable.InitInstance();
    m_readconv = std::make_unique<ReadConv>();
    m_readconv->InitInstance();
    GlobalState::instance().m_readconv = m_readconv.get();
    mSpeakTextBox::Init_SpeakTextBox(QString());

    if (m_options.makeVoiceMenu) {
        VMenu = m_options.makeVoiceMenu();
    } else {
        DialogServices dialogServices;
        dialogServices.owner = this;
        dialogServices.textHeight = [this] { return Get_TextHeight(); };
        dialogServices.setForeBackColor = [this](QWidget *control, qint16 scheme, qint32 fore, qint32 back) {
            if (m_appColor)
                m_appColor->Set_ForeBackColor(control, scheme, fore, back);
        };
        dialogServices.appColor = m_appColor.get();
        dialogServices.textBox = Text_Msg;
        dialogServices.itemList = List_Select;
        m_dialogs = std::make_unique<TalkingDialogs>(std::move(dialogServices));
        MenuServices services;
        services.programFolder = m_programFolder;
        services.homePage = HomePage();
        services.searchHost = SearchHost;
        services.programTitle = programTitle();
        VMenu = std::make_unique<VoiceMenu>(*this, *m_dialogs, services);
    }
    m_keys.setVoiceMenu(VMenu.get());
    if (!VMenu->Initialize()) {
        SingleCopy::release();
        m_keys.m_end = true;
        m_exitCode = 3;
        return LoadResult::VoiceMenuFailed;
    }

    Apply_Language();
    m_formstate.Initialize(QStringLiteral("tolvane"), QStringLiteral("FormLocation\\MainForm"), this);
    // Kept maximised: made so even where no window manager maximises it.
    if (isMaximized())
        m_maximizeTicks = kMaximizeTicks;
    Switch_Color();
    showOnline();
    Init_Tree();
    Update_List();
    showLevels();
    Show_Counter(VMenu->Get_Index(), VMenu->Get_ItemNum());
    if (CStringTable::instance().Get_Lang() == QLatin1String("ja"))
        openMigemo();
    m_loaded = true;
    Timer_Read.start();
    return LoadResult::Running;
}

void MainForm::runInstall()
{
    QStringList report;
    const bool ok = InstallCheck::run(m_programFolder, report);
    QTextStream out(stdout);
    for (const QString &line : report)
        out << line << '\n';
    out.flush();
    m_exitCode = ok ? 0 : 1;
}

void MainForm::enterScreenReaderMode()
{
    GlobalState &g = GlobalState::instance();
    g.ScreenReaderMode = true;
    g.m_SpeechDone = true;
    speakIndicator(false);
    // Orca reads the program's edit boxes by itself, so the talking edit box stays quiet while it
    // runs. Not saved now: the next write of option.ini carries it.
    const bool orca = CVoiceSource_Orca::instance().InitInstance();
    CSettings::instance().Set_(SettingsIndex::ScreenReaderReadsBoxes, orca ? QStringLiteral("1") : QStringLiteral("0"),
                               true);
}

void MainForm::connectSpeech()
{
    m_connected = true;
    m_engine = m_options.makeSpeechEngine ? m_options.makeSpeechEngine() : createSpeechEngine();
    GlobalState &g = GlobalState::instance();
    g.speechEngine = m_engine.get();
    g.m_SpeechDone = false;
    if (m_engine) {
        connect(m_engine.get(), &SpeechEngine::AudioStart, this, [this] { DirectSS1_AudioStart(); });
        connect(m_engine.get(), &SpeechEngine::AudioStop, this, [this] { DirectSS1_AudioStop(); });
    }
    g.audioStartHandler = [this] { DirectSS1_AudioStart(); };
    g.audioStopHandler = [this] { DirectSS1_AudioStop(); };
    Timer_SRV_Block.start();
    // The screen readers running now are the ones kept quiet, by the timer and by every dialog.
    CSrCntl::instance().InitInstance();
    DialogSeams::setScreenReaderSilencer([] { CSrCntl::instance().Block_SRVoice(); });

    GlobalDef::setProgressSpeech([] { return GlobalState::instance().m_SpeechDone; },
                                 [](const QString &text) { GlobalDef::Speak(text, false, 0); });
    GlobalDef::setProgressBar([this] { return clientWidth(); },
                              [this](bool visible, int width) {
                                  Label_ProgBar->resize(qMax(width, 0), Label_ProgBar->height());
                                  Label_ProgBar->setVisible(visible);
                              });
}

void MainForm::connectNeighbours()
{
    HostHooks::setFatalMessage([this](const QString &text) {
        Timer_SRV_Block.stop();
        SpokenNotice::show(this, QStringLiteral("Tolvane"), text, QMessageBox::Critical);
        ProgramEnd::atOnce(EXIT_FAILURE);
    });
    HostHooks::setStopSpeak([] { GlobalDef::Stop_Speak(); });
    // Ctrl+Shift+Q in a dialog: the dialog may have been opened by a key whose handling is still
    // under way, so the main loop would never get to the end; it comes from here instead.
    DialogSeams::setProgramEnder([this] {
        if (!m_ending)
            exitSequence();
    });
    PluginMessages::setHandler(
        [this](const QString &title, const QString &text) { SpokenNotice::show(this, title, text); });
    // The article code reads the user's settings, beeps, asks for Ctrl and speaks through these.
    WebTextHooks::setSpeaker([](const QString &text, bool force, qint16 kind) { GlobalDef::Speak(text, force, kind); });
    WebTextHooks::setSettingReader([](int index) { return CSettings::instance().Get_(index); });
    WebTextHooks::setBeeper([] { QApplication::beep(); });
    WebTextHooks::setCtrlState([] { return mKeyboardHook::isKeyHeld(VirtualKey::Control); });
    WebTextHooks::setMessageShower([this](const QString &text) { SpokenNotice::show(this, programTitle(), text); });
}

void MainForm::showOnline()
{
    if (VMenu->Get_Online()) {
        setTextColour(Label_Online, kOnlineYellow);
    } else {
        setTextColour(Label_Online, kActiveBorder);
        Label_Online->setText(QStringLiteral("Offline"));
    }
}

void MainForm::showLevels()
{
    qint16 vol = 0;
    qint16 spd = 0;
    qint16 pitch = 0;
    VMenu->Get_Setting(vol, spd, pitch);
    DigitalD_Vol->display(int(vol));
    DigitalD_Speed->display(int(spd));
    DigitalD_Pitch->display(int(pitch));
}

void MainForm::speakIndicator(bool speaking)
{
    setTextColour(Label_Speak, speaking ? 0xFFFF00 : kActiveBorder);
}

void MainForm::openMigemo()
{
    m_migemo = false;
    m_migemoDict = std::make_unique<MigemoDict>(MigemoDict::dictionaryPath());
    GlobalState::instance().MigemoHandle = m_migemoDict.get();
    m_migemo = m_migemoDict->query(QStringLiteral("kigou")).contains(QStringLiteral("記号"));
    GlobalState::instance().MigemoAnswered = m_migemo;
}

void MainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (!m_loaded || m_ending)
        return;
    if (event->type() == QEvent::ActivationChange) {
        if (!isActiveWindow()) {
            SetEnable_Hook(false);
            return;
        }
        // The window is in front now: speech muted while it was not would drop what follows (the
        // greeting of a window that was started behind another one).
        GlobalState::instance().MuteSpeech = false;
        if (!m_first_done) {
            m_first_done = true;
            // The greeting is the first thing heard, not the words for coming back to the program.
            m_focus_state = FocusState::Main;
            m_first_setting = true;
            VMenu->InitialSetting();
            m_first_setting = false;
            m_focus_state = FocusState::Main;
            // The first-run windows were in front: the window takes it back.
            if (!isActiveWindow())
                takeFrontBack();
            Switch_Color();
            Form_Resize();
        }
        // Under an open dialog the keys are the dialog's until it closes (Close_Dlg).
        if (!m_dlg_open)
            SetEnable_Hook(true);
    } else if (event->type() == QEvent::WindowStateChange) {
        Form_Resize();
    }
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_loaded && !m_ending)
        Form_Resize();
}

void MainForm::Form_Resize()
{
    // Made as large as the screen by hand, the window stays maximised whatever Qt says meanwhile.
    if (!m_fillingScreen && isMaximized())
        CSettings::instance().Set_(SettingsIndex::Maximized, QStringLiteral("1"));
    else if (!m_fillingScreen && !isMinimized())
        CSettings::instance().Set_(SettingsIndex::Maximized, QStringLiteral("0"));
    Switch_Font();
    Switch_FontSize();
    Switch_TreeView();
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // The window manager's close comes as a spontaneous event; the session's end is not the user's.
    if (Form_QueryUnload(event->spontaneous() && !qApp->isSavingSession())) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

bool MainForm::Form_QueryUnload(bool byUser)
{
    // The user's close becomes the exit command: the voice menu says farewell and the main loop ends
    // the program once it is spoken.
    if (!byUser || !m_loaded || m_ending || !VMenu)
        return false;
    if (VMenu->JumpExit() == 0)
        m_keys.m_end = true;
    return true;
}

void MainForm::Form_Unload()
{
    Timer_Read.stop();
    Timer_AllRead.stop();
    SetEnable_Hook(false);
    if (VMenu) {
        VMenu->ExitInstance();
        m_keys.setVoiceMenu(nullptr);
        VMenu.reset();
    }
    GlobalState &g = GlobalState::instance();
    if (g.m_readconv == m_readconv.get())
        g.m_readconv = nullptr;
    m_readconv.reset();
    if (g.MigemoHandle == m_migemoDict.get()) {
        g.MigemoHandle = nullptr;
        g.MigemoAnswered = false;
    }
    m_migemoDict.reset();
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::Image1_Click()
{
    if (!VMenu || VMenu->IsMenuFixed())
        return;
    if (HomePage().isEmpty()) {
        GlobalDef::Speak(NoHomePage, false, 0);
        return;
    }
    VMenu->Open_URL(HomePage(), false);
}

void MainForm::Apply_Language()
{
    const QString font = CStringTable::instance().Get_FontName();
    if (!font.isEmpty()) {
        setFontName(this, font);
        for (QWidget *widget :
             std::initializer_list<QWidget *>{Label4, Label_Online, Label_Speak, Picture_Set, Text_Msg, List_Select,
                                              Label_Sel, Label_Total, Label1, Label2, Label3})
            setFontName(widget, font);
    }
    const CStringTable &captions = CStringTable::instance();
    Label_Sel->setText(captions.Get_(8));
    Label_Total->setText(captions.Get_(9));
    Label1->setText(captions.Get_(12));
    Label2->setText(captions.Get_(13));
    Label3->setText(captions.Get_(14));
    placeTopStrip();
}
