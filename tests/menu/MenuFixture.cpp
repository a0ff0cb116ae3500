/*
 * Builds the shared environment for voice-menu tests. The constructor points XDG_CONFIG_HOME at a
 * temporary folder, copies the shipped data files, and initialises the settings, menu data and
 * string table singletons. It also routes host hooks and MenuServices callbacks into fields the
 * tests read. start makes the VoiceMenu, and startQuietly adds InitialSetting and discards the
 * speech. readToTheEnd drives the main loop until nothing more is handed over.
 */
#include "MenuFixture.h"

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "sources/HostHooks.h"
#include "support/LoopbackHttpServer.h"
#include "webtext/WebTextHooks.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

// A Japanese and an English voice, and a Japanese one that can never be selected.
QList<RecordingEngine::Voice> testVoices()
{
    QList<RecordingEngine::Voice> voices = RecordingEngine::defaultVoices();
    // The third voice is the Japanese one with the false flag, which the fixture's tests expect
    // can never be selected.
    voices.append({QStringLiteral("Broken voice"), QStringLiteral("Test voice"), 1041, false});
    return voices;
}

} // namespace

MenuFixture::MenuFixture() : MenuFixture(testVoices()) {}

MenuFixture::MenuFixture(QList<RecordingEngine::Voice> voices) : rig(std::move(voices))
{
    // Set before the singletons initialise, so the per-user key is written inside the temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    for (const char *name : {"menu.txt", "caption.txt", "help.txt"})
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)), data.filePath(name));
    CSettings::instance().InitInstance();
    CMenuData::instance().InitInstance();
    CStringTable::instance().InitInstance();
    // Fatal host messages are collected, and pauses return at once, so no test blocks.
    HostHooks::setFatalMessage([this](const QString &text) { fatalHostMessages << text; });
    HostHooks::setPause([](int) {});
    // Article builds read the settings store, as the window's start-up arranges.
    WebTextHooks::setSettingReader([](int index) { return CSettings::instance().Get_(index); });
    services.programFolder = program.path();
    services.networkReachable = [this] { return online; };
    services.homePage = QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::unusedPort());
    services.playSound = [this](const QString &file) { outside << QStringLiteral("sound ") + file; };
    services.openExternal = [this](const QUrl &url) {
        outside << QStringLiteral("open ") + url.toString(QUrl::FullyEncoded);
        return desktopOpens;
    };
}

MenuFixture::~MenuFixture()
{
    // The menu goes first, while the hooks it may still call remain installed.
    menu.reset();
    HostHooks::reset();
    WebTextHooks::reset();
}

void MenuFixture::setting(int index, const QString &value)
{
    CSettings::instance().Set_(index, value);
}

bool MenuFixture::start()
{
    menu = std::make_unique<VoiceMenu>(host, *menuDialogs, services);
    return menu->Initialize();
}

void MenuFixture::startQuietly()
{
    ASSERT_TRUE(start());
    menu->InitialSetting();
    forget();
}

void MenuFixture::hush()
{
    // finish keeps answering true while text is still playing out.
    while (rig.finish()) {
    }
}

void MenuFixture::forget()
{
    hush();
    rig.engine.clearRecord();
}

QStringList MenuFixture::readToTheEnd()
{
    QStringList heard;
    // At most 100 ticks, so a menu that keeps handing text over cannot hang the test.
    for (int tick = 0; tick < 100; ++tick) {
        hush();
        const int before = rig.engine.spoken().size();
        const bool handed = vm().Read_Message();
        // Only texts spoken during this tick are added, each trimmed.
        for (int i = before; i < rig.engine.spoken().size(); ++i)
            heard << rig.engine.spoken()[i].text.trimmed();
        // The tick whose Read_Message hands nothing over ends the loop, after its speech has been
        // collected.
        if (!handed)
            break;
    }
    return heard;
}
