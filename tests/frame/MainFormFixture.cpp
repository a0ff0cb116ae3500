/*
 * Gives each main-window test its own configuration and runtime folders through XDG variables, a
 * data folder holding the shipped captions and menus and an empty reading-rules file, reset global
 * state and a fixed clock. Program end and power-off go to handlers that only record. makeForm
 * builds the window once, using factories that return the recording voice menu and engine and keep
 * raw pointers to them. The destructor destroys the window first, then releases the hook, the
 * single-copy lock, the handlers and the speech singletons, and finally restores the clock and
 * XDG_RUNTIME_DIR.
 */
#include "MainFormFixture.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "frame/PowerOff.h"
#include "frame/ProgramEnd.h"
#include "frame/SingleCopy.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "speech/CSrCntl.h"
#include "speech/CVoiceSource_Orca.h"
#include "speech/SpeakRoutine.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTest>

MainFormFixture::MainFormFixture()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    // Saved so that the destructor can put the caller's runtime folder back.
    oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    for (const char *name : {"caption.txt", "menu.txt"}) {
        QFile shipped(QStringLiteral(TOLVANE_DATA "/") + QLatin1String(name));
        // A missing shipped file fails the test under its name, but setup goes on and writes
        // whatever readAll returned.
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        data.writeFile(QLatin1String(name), shipped.readAll());
    }
    // An empty readconv.txt means the window loads no reading rules.
    data.writeFile(QStringLiteral("readconv.txt"), QByteArray());
    GlobalState::reset();
    // Orca is looked for under a name of this run's own, so a screen reader of the machine (or of a
    // test beside this one) leaves the window's start alone.
    CSrCntl::instance().setOrcaProcessName(orcaName);
    Clock::set(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    ProgramEnd::setHandler([this](int code) { exitCodes << code; });
    // Returning 0 is the answer the window gets from each recorded power-off.
    PowerOff::setHandler([this](qint32 force) {
        powerOffs << force;
        return 0;
    });
}

MainFormFixture::~MainFormFixture()
{
    // The window goes first, while the hook, the speech singletons and the global state it uses
    // still exist.
    form.reset();
    mKeyboardHook::Release_KeyboardHook();
    SingleCopy::release();
    ProgramEnd::setHandler({});
    PowerOff::setHandler({});
    CVoiceSource_Orca::instance().ExitInstance();
    CSrCntl::instance().ExitInstance();
    // Puts back the process name that the constructor replaced with orcaName.
    CSrCntl::instance().setOrcaProcessName(QStringLiteral("orca"));
    GlobalState::reset();
    Clock::reset();
    QApplication::setPalette(QPalette());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

MainForm &MainFormFixture::makeForm(const QStringList &arguments)
{
    // Only the first call builds the window; later calls return it and ignore their arguments.
    if (!form) {
        MainForm::Options options;
        options.arguments = arguments;
        options.programFolder = data.path();
        options.handoverTimeoutMs = handoverTimeoutMs;
        options.makeAppColor = makeAppColor;
        // Each call counts in menusMade and fills the menu with 20 items, "item 1" to "item 20".
        options.makeVoiceMenu = [this] {
            ++menusMade;
            auto made = std::make_unique<RecordingVoiceMenu>();
            menu = made.get();
            for (int i = 1; i <= 20; ++i)
                menu->items << QStringLiteral("item %1").arg(i);
            menu->itemNum = 20;
            return made;
        };
        // With ownVoiceMenu set, the factory is null and the window builds the program's own voice
        // menu.
        if (ownVoiceMenu)
            options.makeVoiceMenu = nullptr;
        options.makeSpeechEngine = [this] {
            auto made = std::make_unique<RecordingEngine>();
            made->selectEngine(1);
            engine = made.get();
            return made;
        };
        form = std::make_unique<MainForm>(options);
    }
    return *form;
}

MainForm::LoadResult MainFormFixture::load(const QStringList &arguments)
{
    return makeForm(arguments).Form_Load();
}

void MainFormFixture::start(const QStringList &arguments)
{
    // A fatal failure inside this helper returns only from start(); the calling test goes on
    // unless it checks for that.
    ASSERT_EQ(load(arguments), MainForm::LoadResult::Running);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void MainFormFixture::advance(qint64 ms)
{
    Clock::advance(ms);
    ClockTimer::fireDue();
}

void MainFormFixture::finishSpeech()
{
    // finishNext ends one text at a time. The three rounds of event processing let the reactions
    // to each end run before the next text is finished.
    while (engine && engine->finishNext()) {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
}

QStringList MainFormFixture::spokenTexts() const
{
    // Before the window exists, engine is null and the list is empty.
    return engine ? engine->texts() : QStringList();
}

QString MainFormFixture::widened(const QString &text)
{
    return GlobalDef::toFullWidth(text);
}

void MainFormFixture::writeSetting(int index, const QString &value)
{
    CSettings::instance().Set_(index, value);
}
