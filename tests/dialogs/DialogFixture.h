#pragma once

#include "dialogs/DialogServices.h"
#include "dialogs/TalkingDialogs.h"
#include "support/ModalScript.h"
#include "support/TempDataFolder.h"
#include "support/speech/SpeechRig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class QDialog;
class QWidget;

// A data folder with the shipped caption.txt, help.txt and menu.txt and default settings, the
// recording speech engine, a per-user key of the test's own, a fixed clock, and the dialogs with a
// sound player and a screen-reader silencer that only count. Dialog scripts go to `script` before
// the dialog is opened through `dialogs`.
class DialogFixture : public ::testing::Test
{
protected:
    DialogFixture();
    ~DialogFixture() override;

    void setting(int index, const QString &value);
    // Every text handed to the engine, in order.
    QStringList spoken() const { return rig.engine.texts(); }
    // Plays out whatever is speaking.
    void hush();
    void forget();
    // Moves the clock on and fires the timers that are due, with the events they post.
    void tick(int ms);
    // A key pressed and released in `window`, through the window system as a user's key comes.
    static void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void type(QWidget *window, const QString &text);
    // What caption text n says.
    static QString caption(int n);
    // The dialog's caption is spoken and has ended; the reading loop of the viewer then takes steps of
    // one line: the line is spoken and played out, the clock moves on 100 ms. Stops when `dialog`
    // closes or after `steps`.
    void readAlong(QDialog &dialog, int steps);

    TempDataFolder data;
    QTemporaryDir userKey;
    SpeechRig rig;
    QStringList sounds;
    int silenced = 0;
    ModalScript script;
    std::unique_ptr<TalkingDialogs> dialogs;
};
