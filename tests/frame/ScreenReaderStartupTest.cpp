#include "MainFormFixture.h"
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "dialogs/DialogSeams.h"
#include "speech/CSrCntl.h"
#include "support/StandInProcess.h"

#include <QLocalServer>
#include <QTemporaryDir>

namespace {

using Load = MainForm::LoadResult;

class ScreenReaderStartup : public MainFormFixture
{
protected:
    ScreenReaderStartup()
    {
        // A daemon that never answers: the start must not wait on it, and no real one is started.
        // Left open to the end of the process: libspeechd crashes when a connection it waits on is closed.
        static QTemporaryDir dir;
        static QLocalServer *silent = new QLocalServer;
        if (!silent->isListening())
            silent->listen(dir.filePath(QStringLiteral("silent.sock")));
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + silent->fullServerName().toUtf8());
    }
    ~ScreenReaderStartup() override { qunsetenv("SPEECHD_ADDRESS"); }
};

// Orca reads the edit boxes itself; the value is kept for this run and option.ini is not written.
TEST_F(ScreenReaderStartup, Setting24SaysWhetherOrcaRunsWithoutWritingOptionIni)
{
    const struct {
        bool orcaRuns;
        const char *stored;
        const char *expected;
    } cases[] = {{true, "0", "1"}, {false, "1", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orcaRuns);
        form.reset();
        GlobalState::reset();
        std::unique_ptr<StandInProcess> orca;
        if (c.orcaRuns)
            orca = std::make_unique<StandInProcess>(orcaName);
        CSettings::instance().InitInstance();
        writeSetting(24, QString::fromLatin1(c.stored));
        const QByteArray before = data.readFile(QStringLiteral("option.ini"));
        ASSERT_EQ(load({"-srm"}), Load::Running);
        EXPECT_EQ(CSettings::instance().Get_(24), QLatin1String(c.expected));
        EXPECT_EQ(data.readFile(QStringLiteral("option.ini")), before);
    }
}

// The timer while the program speaks and every dialog coming to the front reach the readers found
// at start, in normal mode only.
TEST_F(ScreenReaderStartup, BothSilencingSeamsResetTheReadersFound)
{
    for (const bool screenReaderMode : {false, true}) {
        SCOPED_TRACE(screenReaderMode);
        form.reset();
        GlobalState::reset();
        StandInProcess orca(orcaName);
        ASSERT_EQ(load(screenReaderMode ? QStringList{"-srm"} : QStringList{}), Load::Running);
        CSrCntl &cntl = CSrCntl::instance();
        EXPECT_EQ(cntl.readers(), QList<qint16>{CSrCntl::Orca});
        const int before = cntl.resetCount();
        GlobalState::instance().m_SpeechDone = false;
        form->Timer_SRV_Block_Timer();
        DialogSeams::Block_SRVoice();
        EXPECT_EQ(cntl.resetCount(), before + (screenReaderMode ? 0 : 2));
    }
}

} // namespace
