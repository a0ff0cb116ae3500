#pragma once

#include "RecordingMenuHost.h"
#include "ScriptedDialogs.h"
#include "VoiceMenuProbe.h"
#include "menu/MenuServices.h"
#include "menu/VoiceMenu.h"
#include "support/TempDataFolder.h"
#include "support/TestProgramFolder.h"
#include "support/menu/CancelledDialogs.h"
#include "support/speech/SpeechRig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A data folder holding the shipped menu.txt, caption.txt and help.txt with default settings, the
// recording speech engine (voices: 1 Japanese, 2 English, 3 Japanese that cannot be selected), a
// recording window, dialogs that answer cancelled (or scripted ones, or any others, through
// `menuDialogs`, chosen before start()) and a program folder for test plug-ins (empty until a test adds
// some). The start sound and the desktop's opener only record into `outside`, and the home page is a
// loopback address nothing answers. The per-user key is a file of the test's own. The voice menu is
// made by start().
class MenuFixture : public ::testing::Test
{
protected:
    MenuFixture();
    // The same with voices of the test's own.
    explicit MenuFixture(QList<RecordingEngine::Voice> voices);
    ~MenuFixture() override;

    void setting(int index, const QString &value);
    // Makes the voice menu and runs Initialize; its answer.
    bool start();
    // start() and InitialSetting(), then everything said so far is forgotten.
    void startQuietly();
    VoiceMenu &vm() { return *menu; }

    // Every text handed to the engine, in order.
    QStringList spoken() const { return rig.engine.texts(); }
    // Plays out the text still speaking, so a forced one no longer holds back the next.
    void hush();
    void forget();
    // What one call of the voice menu said.
    template <typename F> QStringList said(F &&call)
    {
        forget();
        call();
        return spoken();
    }
    // Item k chosen with Enter: what was said.
    QStringList choose(qint32 k)
    {
        return said([&] {
            vm().Select_(k, true, false, false);
            vm().Entry(false, false);
        });
    }
    // Main-loop ticks until one hands nothing over: every text of the article spoken meanwhile.
    QStringList readToTheEnd();

    // The per-user key lives here, never in the user's own config folder.
    QTemporaryDir userConfig;
    TempDataFolder data;
    TestProgramFolder program;
    SpeechRig rig;
    RecordingMenuHost host;
    CancelledDialogs dialogs;
    ScriptedDialogs scripted;
    // The dialogs the voice menu is made with.
    IMenuDialogs *menuDialogs = &dialogs;
    MenuServices services;
    bool online = true;
    // "sound <file>" and "open <address>", in order.
    QStringList outside;
    // What the desktop's opener answers.
    bool desktopOpens = true;
    QStringList fatalHostMessages;
    std::unique_ptr<VoiceMenu> menu;
};
