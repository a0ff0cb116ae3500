/*
 * Builds the shared world for the dialog tests and takes it down again. The constructor copies the
 * data files, points per-user configuration at a temporary folder, and loads settings, menu,
 * captions and help. It then fixes the engine, clock and seams, and only then creates the dialogs.
 * The destructor clears the seams, releases the hook and resets the clock. The helpers drive time
 * and input: tick moves the clock, fires due timers and drains the rig, and readAlong repeats hush
 * and tick while the dialog stays open.
 */
#include "DialogFixture.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/mKeyboardHook.h"
#include "dialogs/DialogSeams.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "sources/HelpMenu.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

DialogFixture::DialogFixture()
{
    for (const char *name : {"menu.txt", "caption.txt", "help.txt"})
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)), data.filePath(name));
    // Set before any InitInstance call, so the singletons loaded next keep their per-user
    // configuration under userKey.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userKey.path()));
    CSettings::instance().InitInstance();
    CMenuData::instance().InitInstance();
    CStringTable::instance().InitInstance();
    HelpMenu::global().Initialize();
    // The voice menu chooses the engine at start-up.
    rig.engine.selectEngine(1);
    Clock::set(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
    // The silencer only counts into `silenced`, so a test can check how often the screen reader
    // would have been hushed.
    DialogSeams::setScreenReaderSilencer([this] { ++silenced; });

    DialogServices services;
    // File names are recorded instead of played, in call order.
    services.playSound = [this](const QString &file) { sounds << file; };
    dialogs = std::make_unique<TalkingDialogs>(services);
}

DialogFixture::~DialogFixture()
{
    DialogSeams::setScreenReaderSilencer({});
    DialogSeams::detachTalkingBox();
    mKeyboardHook::Release_KeyboardHook();
    Clock::reset();
}

void DialogFixture::setting(int index, const QString &value)
{
    CSettings::instance().Set_(index, value);
}

void DialogFixture::hush()
{
    // finish() is called until it returns false, so speech queued while one utterance finishes is
    // played out too.
    while (rig.finish()) {
    }
}

void DialogFixture::forget()
{
    hush();
    // Hushing first keeps anything still speaking from landing in the record after it is cleared.
    rig.engine.clearRecord();
}

void DialogFixture::tick(int ms)
{
    Clock::advance(ms);
    // The clock moves first, so timers due at the new time fire; the rig is drained afterwards, so
    // the events those timers post are handled.
    ClockTimer::fireDue();
    rig.drain();
}

void DialogFixture::press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void DialogFixture::type(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

QString DialogFixture::caption(int n)
{
    return CStringTable::instance().Get_(n);
}

void DialogFixture::readAlong(QDialog &dialog, int steps)
{
    QPointer<QDialog> open(&dialog);
    // The QPointer goes null if the dialog is deleted, so the loop stops on deletion as well as on
    // hiding. For example, with steps 20 and a dialog that closes after its third line, the loop
    // ends early.
    for (int i = 0; i < steps && open && open->isVisible(); ++i) {
        hush();
        tick(100);
    }
}
