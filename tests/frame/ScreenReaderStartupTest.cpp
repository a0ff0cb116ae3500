#include "MainFormFixture.h"
#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "dialogs/DialogSeams.h"
#include "speech/CSrCntl.h"
#include "support/StandInProcess.h"
#include "support/speech/PrivateSpeechd.h"
#include "support/speech/SsipStandIn.h"

#include <QLocalServer>
#include <QTemporaryDir>

#include <functional>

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

// The timer while the program speaks and every dialog coming to the front cancel the speech of
// the Orca found at start, in normal mode only.
TEST_F(ScreenReaderStartup, BothSilencingSeamsResetTheReadersFound)
{
    PrivateSpeechd daemon;
    if (!daemon.why().isEmpty())
        GTEST_SKIP() << qPrintable(daemon.why());
    const QString longText = QStringLiteral("オルカの読み上げです。").repeated(100);
    const std::function<void(MainForm &)> seams[] = {
        [](MainForm &f) { f.Timer_SRV_Block_Timer(); },
        [](MainForm &) { DialogSeams::Block_SRVoice(); },
    };
    for (const bool screenReaderMode : {false, true}) {
        SCOPED_TRACE(screenReaderMode);
        form.reset();
        GlobalState::reset();
        StandInProcess orca(orcaName);
        ASSERT_EQ(load(screenReaderMode ? QStringList{"-srm"} : QStringList{}), Load::Running);
        EXPECT_EQ(CSrCntl::instance().readers(), QList<qint16>{CSrCntl::Orca});
        SsipStandIn orcaVoice("user:orca:default");
        ASSERT_TRUE(orcaVoice.why().isEmpty()) << qPrintable(orcaVoice.why());
        for (const auto &seam : seams) {
            ASSERT_TRUE(orcaVoice.speak(longText));
            // In screen-reader mode the program's own texts go to the same daemon, and Orca's may wait
            // behind them: it is cancelled neither while it waits nor once it speaks.
            if (!screenReaderMode) {
                ASSERT_TRUE(orcaVoice.waitFor("701", 30000)) << orcaVoice.events().toStdString();
            }
            GlobalState::instance().m_SpeechDone = false;
            seam(*form);
            EXPECT_EQ(orcaVoice.waitFor("703", screenReaderMode ? 300 : 30000), !screenReaderMode);
        }
    }
}

} // namespace
