#pragma once

#include "RecordingVoiceMenu.h"
#include "dialogs/IAppColor.h"
#include "frame/MainForm.h"
#include "speech/RecordingEngine.h"
#include "support/TempDataFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A data folder with the shipped captions and menus and no reading rules, a per-user key and a
// runtime folder of its own, a fixed clock, and a main window made with the recording voice menu and
// the recording engine. Ending the program and powering off are recorded, not done.
class MainFormFixture : public ::testing::Test
{
protected:
    MainFormFixture();
    ~MainFormFixture() override;

    // Makes the window (once) with `arguments` as its command line.
    MainForm &makeForm(const QStringList &arguments = {});
    MainForm::LoadResult load(const QStringList &arguments = {});
    // Loads, shows and activates the window, and lets the first activation run.
    void start(const QStringList &arguments = {});
    // Moves the clock on and fires the timers whose time has come.
    static void advance(qint64 ms);
    // Plays every text the engine holds to its end.
    void finishSpeech();
    // Texts handed to the engine, as the speak routine widened them.
    QStringList spokenTexts() const;
    static QString widened(const QString &text);
    void writeSetting(int index, const QString &value);

    TempDataFolder data;
    QTemporaryDir userConfig;
    QTemporaryDir runtime;
    QByteArray oldRuntime;
    std::unique_ptr<MainForm> form;
    // Owned by the window once made.
    RecordingVoiceMenu *menu = nullptr;
    RecordingEngine *engine = nullptr;
    // How long a second start waits for the first copy's answer; the program's own when not set.
    std::optional<int> handoverTimeoutMs;
    // The window's colours; the program's own when not set.
    std::function<std::unique_ptr<IAppColor>()> makeAppColor;
    // The window makes the program's own voice menu and dialogs instead of the recording menu (set
    // before the window is made; help.txt must then be in the data folder).
    bool ownVoiceMenu = false;
    int menusMade = 0;
    QList<int> exitCodes;
    QList<qint32> powerOffs;
    // The process name Orca is looked for by while the test runs.
    const QString orcaName = QStringLiteral("orcaw%1").arg(QCoreApplication::applicationPid() % 100000);
};
