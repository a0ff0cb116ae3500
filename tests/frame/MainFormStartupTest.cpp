#include "MainFormFixture.h"
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/MigemoDict.h"
#include "core/ProgramKey.h"
#include "core/mKeyboardHook.h"
#include "frame/CopyHandover.h"
#include "frame/CopyLock.h"
#include "frame/GlobalDef.h"
#include "frame/InstallCheck.h"
#include "frame/SingleCopy.h"
#include "menu/VoiceMenu.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "plugins/kit/PluginMessages.h"
#include "sources/HostHooks.h"
#include "speech/ReadConv.h"
#include "speech/SpeakRoutine.h"
#include "support/TestProgramFolder.h"
#include "webtext/WebTextHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using Load = MainForm::LoadResult;

class MainFormStartup : public MainFormFixture
{
};

TEST_F(MainFormStartup, RunsEveryStepInOrderAndStartsTheMainLoop)
{
    ASSERT_EQ(load(), Load::Running);
    MainForm &f = *form;
    EXPECT_EQ(menu->calls, QStringList{"Initialize"});
    EXPECT_EQ(menu->queries, (QStringList{"Get_Online", "Get_Setting"}));
    EXPECT_EQ(f.windowTitle(), MainForm::programTitle());
    // The captions, the levels, the item list and the counters are on the window.
    EXPECT_EQ(f.Label1->text(), QStringLiteral("音量"));
    EXPECT_EQ(f.Label_Sel->text(), QStringLiteral("選択項目"));
    EXPECT_EQ(f.DigitalD_Vol->intValue(), 10);
    EXPECT_EQ(f.List_Select->count(), 20);
    EXPECT_EQ(f.DigitalD_Total->intValue(), 20);
    EXPECT_EQ(f.Label_Online->text(), QStringLiteral("Online"));
    // The program-wide objects are in place and the main loop runs.
    GlobalState &g = GlobalState::instance();
    EXPECT_EQ(g.speechEngine.data(), engine);
    EXPECT_EQ(g.m_readconv, f.m_readconv.get());
    EXPECT_FALSE(g.m_SpeechDone);
    EXPECT_FALSE(g.ScreenReaderMode);
    EXPECT_TRUE(f.Timer_Read.isActive());
    EXPECT_TRUE(f.Timer_SRV_Block.isActive());
    EXPECT_FALSE(f.Timer_Terminate.isActive());
    EXPECT_FALSE(f.Timer_AllRead.isActive());
    // The shipped captions are Japanese: the system's romaji dictionary answers.
    EXPECT_TRUE(f.m_migemo);
    EXPECT_TRUE(g.MigemoAnswered);
    ASSERT_NE(g.MigemoHandle, nullptr);
    EXPECT_TRUE(g.MigemoHandle->query(QStringLiteral("kigou")).contains(QStringLiteral("記号")));

    // The first activation runs the voice menu's first steps once and hooks the keyboard.
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(menu->operations().mid(1), QStringList{"InitialSetting"});
    EXPECT_NE(mKeyboardHook::currentEvent(), nullptr);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_NE(mKeyboardHook::currentEvent(), nullptr);
    EXPECT_EQ(menu->operations().count(QStringLiteral("InitialSetting")), 1);
}

// Without exactly its captions the program stops before anything speaks or any voice menu exists.
// Without a voice menu of the test's own, the window runs the program's and is its host: the voice
// menu's timers, progress mute and caption reach the window, the article code reads the settings,
// and the first activation greets the user.
TEST_F(MainFormStartup, RunsTheProgramsVoiceMenuAsItsHost)
{
    QFile help(QStringLiteral(TOLVANE_DATA "/help.txt"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    data.writeFile(QStringLiteral("help.txt"), help.readAll());
    // An engine stored: the greeting comes first, with no first-run wizard.
    data.writeFile(QStringLiteral("option.ini"), ";10;5;5;1");
    MainForm::Options options;
    options.programFolder = data.path();
    options.makeSpeechEngine = [this] {
        auto made = std::make_unique<RecordingEngine>();
        engine = made.get();
        return made;
    };
    form = std::make_unique<MainForm>(options);
    ASSERT_EQ(form->Form_Load(), Load::Running);
    ASSERT_NE(dynamic_cast<VoiceMenu *>(form->VMenu.get()), nullptr);
    EXPECT_EQ(form->List_Select->count(), 7);

    IMenuHost &host = *form;
    host.setTimerEnabled(IMenuHost::MenuTimer::Terminate, true);
    EXPECT_TRUE(form->Timer_Terminate.isActive());
    host.setTimerEnabled(IMenuHost::MenuTimer::Terminate, false);
    EXPECT_FALSE(form->Timer_Terminate.isActive());
    host.setProgressMute(true);
    EXPECT_TRUE(GlobalDef::ProgressMute);
    host.setProgressMute(false);
    EXPECT_FALSE(GlobalDef::ProgressMute);
    host.setCaption(QStringLiteral("記事"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("記事"));
    EXPECT_EQ(WebTextHooks::setting(9), CSettings::instance().Get_(9));

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_FALSE(engine->texts().isEmpty());
    EXPECT_TRUE(engine->texts().first().startsWith(QStringLiteral("Tolvaneへようこそ。")));
}

TEST_F(MainFormStartup, StopsWhenTheCaptionsAreMissingOrIncomplete)
{
    for (const QByteArray &captions : {QByteArray(), QByteArray("ja,IPAGothic\none\ntwo\n")}) {
        SCOPED_TRACE(captions.constData());
        form.reset();
        QFile::remove(data.filePath("caption.txt"));
        if (!captions.isEmpty())
            data.writeFile("caption.txt", captions);
        EXPECT_EQ(load(), Load::CaptionsMissing);
        EXPECT_EQ(form->exitCode(), 2);
        EXPECT_EQ(menusMade, 0);
        EXPECT_EQ(engine, nullptr);
        EXPECT_FALSE(form->Timer_Read.isActive());
        EXPECT_FALSE(SingleCopy::isHeld());
    }
}

TEST_F(MainFormStartup, StopsWhenTheVoiceMenuRefuses)
{
    MainForm::Options options;
    options.programFolder = data.path();
    options.makeVoiceMenu = [this] {
        auto made = std::make_unique<RecordingVoiceMenu>();
        made->initializeAnswer = false;
        menu = made.get();
        return made;
    };
    form = std::make_unique<MainForm>(options);
    EXPECT_EQ(form->Form_Load(), Load::VoiceMenuFailed);
    EXPECT_NE(form->exitCode(), 0);
    EXPECT_TRUE(form->keys().m_end);
    EXPECT_FALSE(form->Timer_Read.isActive());
    // Nothing after the voice menu ran.
    EXPECT_EQ(menu->calls, QStringList{"Initialize"});
    EXPECT_TRUE(menu->queries.isEmpty());
    EXPECT_TRUE(form->Label1->text().isEmpty());
    EXPECT_EQ(form->List_Select->count(), 0);
}

// Messages from a plug-in's rule file or the article code are plain information: an OK button and
// no warning or error icon, above the main window.
TEST_F(MainFormStartup, MessagesOfPluginsAndArticlesCarryNoIcon)
{
    ASSERT_EQ(load(), Load::Running);
    form->show();
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::Critical;
        QString title;
        QString text;
        QWidget *parent = nullptr;
    };
    const struct {
        const char *route;
        std::function<void()> show;
        QString title;
    } cases[] = {
        {"plug-in", [] { PluginMessages::show(QStringLiteral("規則ファイルの3行目が読めません")); },
         QStringLiteral("Tidewell")},
        {"article", [] { WebTextHooks::showMessage(QStringLiteral("規則ファイルの3行目が読めません")); },
         MainForm::programTitle()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route);
        Seen seen;
        bool found = false;
        // The box is modal: it is read and closed from inside its own event loop.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                seen = {box->icon(), box->windowTitle(), box->text(), box->parentWidget()};
                found = true;
                box->accept();
            }
        });
        poll.start(10);
        c.show();
        poll.stop();
        ASSERT_TRUE(found);
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, QStringLiteral("規則ファイルの3行目が読めません"));
        EXPECT_EQ(seen.parent, form.get());
    }
}

// Every message the program shows is spoken, forced, as it appears: over another program in front
// and over a forced text still being said, so a row of messages is heard one by one. Enter and Esc
// close it, what it was saying stops, and the window takes the front back. A fatal message ends the
// program once it is closed.
TEST_F(MainFormStartup, EveryMessageIsSpokenAndClosedByEnterOrEsc)
{
    ASSERT_EQ(load(), Load::Running);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QString text = QStringLiteral("規則ファイルの3行目が読めません");
    const struct {
        const char *route;
        std::function<void(const QString &)> show;
        bool fatal;
    } cases[] = {
        {"plug-in", [](const QString &t) { PluginMessages::show(t); }, false},
        {"article", [](const QString &t) { WebTextHooks::showMessage(t); }, false},
        {"host failure", [](const QString &t) { HostHooks::fatalMessage(t); }, true},
        {"voice menu failure", [&](const QString &t) { form->fatalMessage(t, IMenuHost::MessageIcon::Critical); },
         true},
    };
    int round = 0;
    for (const auto &c : cases) {
        for (const Qt::Key closing : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(c.route) + (closing == Qt::Key_Return ? " Enter" : " Esc"));
            exitCodes.clear();
            // Another program in front mutes the plain speech, and a forced text is still being said.
            GlobalState::instance().MuteSpeech = true;
            GlobalDef::Speak(QStringLiteral("先の強制の文"), true, 0);
            const QString said = text + QString::number(++round);
            const auto texts = [&] { return spokenTexts().count(said); };
            int heardOpen = -1;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *box = qobject_cast<QMessageBox *>(widget);
                    if (!box || !box->isVisible() || texts() == 0)
                        continue;
                    heardOpen = texts();
                    QTest::keyClick(box->windowHandle(), closing);
                }
            });
            poll.start(10);
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                        box->done(0);
                }
            });
            giveUp.start(5000);
            c.show(said);
            poll.stop();
            EXPECT_TRUE(giveUp.isActive()) << "the box did not close by its key";
            EXPECT_EQ(heardOpen, 1);
            EXPECT_EQ(exitCodes, c.fatal ? QList<int>{EXIT_FAILURE} : QList<int>{});
            // Closed: its speech no longer holds back what follows, and the window is in front again.
            EXPECT_FALSE(GlobalState::instance().m_block_speak);
            GlobalState::instance().MuteSpeech = false;
            GlobalDef::Speak(QStringLiteral("次の文"), false, 0);
            EXPECT_EQ(spokenTexts().last(), QStringLiteral("次の文"));
            if (!c.fatal) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
            }
            finishSpeech();
        }
    }
}

// A first copy's handover, played on a thread of its own as it would answer from its own process.
struct FirstCopy {
    FirstCopy()
    {
        thread.start();
        handover->moveToThread(&thread);
        QObject::connect(
            handover, &CopyHandover::knocked, handover, [this] { ++knocks; }, Qt::DirectConnection);
    }
    ~FirstCopy()
    {
        run([this] { delete handover; });
        thread.quit();
        thread.wait();
    }
    // Runs `step` on the handover's thread and waits for it.
    void run(const std::function<void()> &step)
    {
        QMetaObject::invokeMethod(handover, step, Qt::BlockingQueuedConnection);
    }

    QThread thread;
    CopyHandover *handover = new CopyHandover;
    std::atomic<int> knocks = 0;
};

// A second copy hands over to the first and ends: no window, no speech of its own, nothing
// written; when the first copy does not answer, the second says so as it ends. The first copy is played here by a
// handover on a thread of its own, as it would answer from its own process; a first copy that never answers does not
// hold the second up for longer than its wait.
TEST_F(MainFormStartup, ASecondCopyHandsOverAndEnds)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the first copy answers" : "the first copy is silent");
        form.reset();
        QLockFile first(SingleCopy::lockPath());
        ASSERT_TRUE(first.tryLock(0));
        FirstCopy firstCopy;
        std::atomic<int> &knocks = firstCopy.knocks;
        if (answers) {
            bool listening = false;
            firstCopy.run([&] { listening = firstCopy.handover->listen(SingleCopy::handoverPath()); });
            ASSERT_TRUE(listening);
        } else {
            handoverTimeoutMs = 0;
        }

        // A first copy that does not answer is said by this one: no start ends in silence.
        EXPECT_EQ(load(), answers ? Load::Ended : Load::Refused);
        EXPECT_EQ(form->exitCode(), answers ? 0 : 1);
        EXPECT_EQ(form->refusal().contains(QStringLiteral("応答がありませんでした")), !answers);
        EXPECT_EQ(knocks, answers ? 1 : 0);
        EXPECT_EQ(menusMade, 0);
        EXPECT_EQ(engine, nullptr);
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(first.isLocked());
        EXPECT_FALSE(SingleCopy::isHeld());
        handoverTimeoutMs.reset();
    }

    // Once the first copy has gone, the next start runs, and takes calls from later starts.
    form.reset();
    EXPECT_EQ(load(), Load::Running);
    EXPECT_TRUE(SingleCopy::isHeld());
    QLocalSocket knock;
    knock.connectToServer(SingleCopy::handoverPath());
    EXPECT_TRUE(knock.waitForConnected(5000));
}

// A first copy listens from the moment it holds the folder, but answers only once its start is done,
// which a loaded machine draws out past the wait for a listener: one that took the folder a moment
// ago is waited for, and the second copy ends handed over; one that took it long ago and does not
// answer is said.
TEST_F(MainFormStartup, ASecondCopyWaitsLongerOnlyForAFirstCopyStillStarting)
{
    for (const qint64 tookItMsAgo : {qint64(200), qint64(60000)}) {
        SCOPED_TRACE(tookItMsAgo);
        form.reset();
        QLockFile first(SingleCopy::lockPath());
        ASSERT_TRUE(first.tryLock(0));
        // Both locks written when it took them.
        const qint64 at = Clock::now().toMSecsSinceEpoch() - tookItMsAgo;
        const timespec written[2] = {{time_t(at / 1000), long(at % 1000) * 1000000},
                                     {time_t(at / 1000), long(at % 1000) * 1000000}};
        for (const QString &lock : {SingleCopy::lockPath(), SingleCopy::folderLockPath()}) {
            const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::futimens(fd, written), 0);
            ::close(fd);
        }
        FirstCopy firstCopy;
        firstCopy.run([&] { ASSERT_TRUE(firstCopy.handover->listen(SingleCopy::handoverPath())); });
        handoverTimeoutMs = 300;
        // Its start holds its thread for longer than that wait.
        QMetaObject::invokeMethod(
            firstCopy.handover, [] { QThread::msleep(1000); }, Qt::QueuedConnection);

        const bool starting = tookItMsAgo < 1000;
        EXPECT_EQ(load(), starting ? Load::Ended : Load::Refused);
        EXPECT_EQ(form->exitCode(), starting ? 0 : 1);
        EXPECT_EQ(form->refusal().contains(QStringLiteral("応答がありませんでした")), !starting);
        if (starting) {
            EXPECT_EQ(firstCopy.knocks, 1);
        }
        handoverTimeoutMs.reset();
    }
}

// Another login's copy, started in the same instant, took the data folder a moment ago and has not
// written where it listens yet: this copy knocks there once it is written, rather than finding no
// answer. The other copy is played by a handover on a thread of its own, in a runtime folder of its own.
TEST_F(MainFormStartup, ASecondLoginKnocksOnceTheFirstHasWrittenWhereItListens)
{
    const int held =
        ::open(QFile::encodeName(SingleCopy::folderLockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    QTemporaryDir otherLogin;
    const QString listensAt = otherLogin.filePath(QStringLiteral("tolvane.handover"));
    FirstCopy firstCopy;
    firstCopy.run([&] {
        ASSERT_TRUE(firstCopy.handover->listen(listensAt));
        QTimer::singleShot(300, firstCopy.handover, [&] {
            QFile record(QDir::current().filePath(QStringLiteral(".tolvane.handover")));
            ASSERT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(QFile::encodeName(listensAt) + '\n');
        });
    });

    EXPECT_EQ(load(), Load::Ended);
    EXPECT_EQ(form->exitCode(), 0);
    EXPECT_EQ(firstCopy.knocks, 1);
    ::close(held);
}

// The running copy renews the data folder's lock every minute, naming this machine, so a start from
// another computer sharing the folder finds it in use; between renewals the lock is left alone.
TEST_F(MainFormStartup, TheRunningCopyRenewsItsFolderLockEveryMinute)
{
    ASSERT_EQ(load(), Load::Running);
    const QString lock = SingleCopy::folderLockPath();
    const auto age = [&] { return QFileInfo(lock).lastModified().secsTo(QDateTime::currentDateTime()); };
    const auto makeOld = [&] {
        const time_t hourAgo = time_t(QDateTime::currentSecsSinceEpoch() - 3600);
        const utimbuf times{hourAgo, hourAgo};
        ASSERT_EQ(::utime(QFile::encodeName(lock).constData(), &times), 0);
    };
    ASSERT_NO_FATAL_FAILURE(makeOld());
    Clock::advance(CopyLock::RenewEveryMs - 1000);
    ClockTimer::fireDue();
    EXPECT_GE(age(), 3500);
    Clock::advance(1000);
    ClockTimer::fireDue();
    EXPECT_LT(age(), 60);
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> record = file.readAll().split('\n');
    ASSERT_GE(record.size(), 4);
    EXPECT_EQ(record[0].toLongLong(), QCoreApplication::applicationPid());
    EXPECT_EQ(record[2], QSysInfo::machineHostName().toUtf8());
}

// Another computer's copy that puts its own lock in place of the running copy's (through a sync tool)
// is using the folder as well: the running copy's user hears so with the next thing said.
TEST_F(MainFormStartup, TheRunningCopyIsToldWhenAnotherComputerReplacesItsLock)
{
    ASSERT_EQ(load(), Load::Running);
    GlobalState::instance().takeFileNotices();
    const QString lock = SingleCopy::folderLockPath();
    QFile other(lock + QStringLiteral(".sync"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("4242\ntolvane\nother-pc\n0123456789abcdef0123456789abcdef\n");
    other.close();
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(other.rename(lock));
    // Written just now by the program's clock, as the other computer keeps it fresh.
    const time_t written = time_t(Clock::now().toSecsSinceEpoch());
    const utimbuf times{written, written};
    ASSERT_EQ(::utime(QFile::encodeName(lock).constData(), &times), 0);

    Clock::advance(CopyLock::RenewEveryMs);
    ClockTimer::fireDue();
    const QString heard = GlobalState::instance().takeFileNotices();
    EXPECT_TRUE(heard.contains(QStringLiteral("別のコンピュータ other-pc の Tolvane も使っています")))
        << heard.toStdString();
}

// The install switch records the program folder, reports each plug-in and ends without a window.
TEST_F(MainFormStartup, InstallSwitchChecksThePluginsAndRecordsTheFolder)
{
    TestProgramFolder program;
    ASSERT_TRUE(program.addPlugin("ns_tarn"));
    ASSERT_TRUE(program.addPlugin("ns_wick"));
    program.writeFile("ns_tarn4.so", "not a library");

    QStringList report;
    EXPECT_FALSE(InstallCheck::run(program.path(), report));
    ASSERT_EQ(report.size(), 6);
    EXPECT_TRUE(report[0].startsWith("ns_tarn.so: 読み込めました"));
    EXPECT_TRUE(report[1].startsWith("ns_tarn2.so: ファイルがありません"));
    EXPECT_TRUE(report[2].startsWith("ns_tarn3.so: ファイルがありません"));
    EXPECT_TRUE(report[3].startsWith("ns_tarn4.so: 読み込めません"));
    EXPECT_TRUE(report[4].startsWith("ns_wick.so: 読み込めました"));
    const auto key = ProgramKey::open(QStringLiteral("tolvane"));
    EXPECT_EQ(key->value("Install/Path").toString(), QFileInfo(program.path()).absoluteFilePath());

    MainForm::Options options;
    options.arguments = QStringList{"-INS"};
    options.programFolder = program.path();
    options.makeVoiceMenu = [this] {
        ++menusMade;
        return std::make_unique<RecordingVoiceMenu>();
    };
    form = std::make_unique<MainForm>(options);
    EXPECT_EQ(form->Form_Load(), Load::Ended);
    EXPECT_EQ(form->exitCode(), 1);
    EXPECT_EQ(menusMade, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(GlobalState::instance().speechEngine, nullptr);
}

// A switch counts only as the whole command line, letter case included.
TEST_F(MainFormStartup, SwitchesCountOnlyAsTheWholeCommandLine)
{
    const struct {
        QStringList arguments;
        bool screenReader;
    } cases[] = {
        {{"-srm"}, true}, {{"-SRM"}, false}, {{"-srm", "x"}, false}, {{"-ins"}, false}, {{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        form.reset();
        GlobalState::reset();
        ASSERT_EQ(load(c.arguments), Load::Running);
        EXPECT_EQ(GlobalState::instance().ScreenReaderMode, c.screenReader);
        EXPECT_EQ(GlobalState::instance().m_SpeechDone, c.screenReader);
    }
}

// In screen-reader mode setting 24 says no screen reader reads the edit boxes; option.ini receives
// it with the next write, which the window's first layout makes.
TEST_F(MainFormStartup, ScreenReaderModeStoresSetting24WithTheNextWrite)
{
    CSettings::instance().InitInstance();
    CSettings::instance().Set_(24, QStringLiteral("1"));
    ASSERT_EQ(load({"-srm"}), Load::Running);
    EXPECT_EQ(CSettings::instance().Get_(24), QStringLiteral("0"));
    EXPECT_TRUE(data.readFile("option.ini").contains(";1;0;1;"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QList<QByteArray> fields = data.readFile("option.ini").split(';');
    ASSERT_GT(fields.size(), 24);
    EXPECT_EQ(fields[24], "0");
    EXPECT_EQ(fields[22], form->isMaximized() ? "1" : "0");
}

TEST_F(MainFormStartup, MigemoOnlyForJapaneseAndOnlyWhenTheDictionaryAnswers)
{
    QByteArray captions = data.readFile("caption.txt");
    captions.replace("ja,IPAGothic", "en,IPAGothic");
    data.writeFile("caption.txt", captions);
    ASSERT_EQ(load(), Load::Running);
    EXPECT_FALSE(form->m_migemo);
    EXPECT_EQ(GlobalState::instance().MigemoHandle, nullptr);

    // A dictionary in the data folder is taken before the system's; one that cannot be read answers
    // nothing, and the find function then works without it.
    form.reset();
    captions.replace("en,IPAGothic", "ja,IPAGothic");
    data.writeFile("caption.txt", captions);
    data.writeFile("migemo-dict", "broken");
    EXPECT_EQ(MigemoDict::dictionaryPath(), QFileInfo(data.filePath("migemo-dict")).absoluteFilePath());
    ASSERT_EQ(load(), Load::Running);
    EXPECT_FALSE(form->m_migemo);
    EXPECT_FALSE(GlobalState::instance().MigemoAnswered);
    ASSERT_NE(GlobalState::instance().MigemoHandle, nullptr);
    EXPECT_FALSE(GlobalState::instance().MigemoHandle->query(QStringLiteral("kigou")).contains(QStringLiteral("記号")));
}

// When the system closes the window, the voice menu is ended and nothing of the window stays in use.
TEST_F(MainFormStartup, UnloadEndsTheVoiceMenuAndReleasesTheHook)
{
    start();
    bool exited = false;
    menu->exited = &exited;
    ASSERT_NE(mKeyboardHook::currentEvent(), nullptr);
    form->close();
    EXPECT_TRUE(exited);
    EXPECT_EQ(form->VMenu, nullptr);
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    EXPECT_EQ(GlobalState::instance().m_readconv, nullptr);
    EXPECT_EQ(GlobalState::instance().MigemoHandle, nullptr);
    EXPECT_FALSE(GlobalState::instance().MigemoAnswered);
    // The ordinary end's steps are not taken on this path.
    EXPECT_TRUE(exitCodes.isEmpty());
}

// Placements are whole 32-bit numbers: a window wider than 32767 pixels comes back as it was.
TEST_F(MainFormStartup, PlacementBeyondSixteenBitsIsKept)
{
    ASSERT_TRUE(ProgramKey::change(QStringLiteral("tolvane"), [](QSettings &key) {
        key.setValue("FormLocation/MainForm/Left", "0");
        key.setValue("FormLocation/MainForm/Top", "0");
        key.setValue("FormLocation/MainForm/Width", "40000");
        key.setValue("FormLocation/MainForm/Height", "33000");
        key.setValue("FormLocation/MainForm/WindowState", "0");
    }));
    ASSERT_EQ(load(), Load::Running);
    EXPECT_EQ(form->size(), QSize(40000, 33000));
    form->keys().m_end = true;
    form->keys().m_endAtOnce = true;
    form->Timer_Read_Timer();
    ASSERT_EQ(exitCodes, QList<int>{0});
    const auto key = ProgramKey::open(QStringLiteral("tolvane"));
    EXPECT_EQ(key->value("FormLocation/MainForm/Width").toString(), QStringLiteral("40000"));
    EXPECT_EQ(key->value("FormLocation/MainForm/Height").toString(), QStringLiteral("33000"));
}

} // namespace
