/*
 * Records Orca as the one reader found when a process of its name runs, starting the silencer
 * then, and resets it on each Block_SRVoice outside screen-reader mode. InitInstance calls
 * ExitInstance first, so a second start never lists Orca twice.
 */
#include "speech/CSrCntl.h"

#include "core/GlobalState.h"
#include "speech/RunningProcess.h"

CSrCntl &CSrCntl::instance()
{
    static CSrCntl cntl;
    return cntl;
}

CSrCntl::CSrCntl()
{
    const QString underTest = qEnvironmentVariable("TOLVANE_ORCA_UNDER_TEST");
    // Both variables must be non-empty, else the name stays "orca".
    if (!qEnvironmentVariableIsEmpty("TOLVANE_UNDER_TEST") && !underTest.isEmpty())
        m_orcaName = underTest;
}

void CSrCntl::InitInstance()
{
    ExitInstance();
    if (RunningProcess::isRunning(m_orcaName)) {
        m_readers.append(Orca);
        m_silencer.start();
    }
    m_ready = true;
}

void CSrCntl::ExitInstance()
{
    m_readers.clear();
    m_ready = false;
    m_silencer.stop();
}

void CSrCntl::Block_SRVoice()
{
    if (GlobalState::instance().ScreenReaderMode)
        return;
    for (const qint16 kind : std::as_const(m_readers)) {
        if (kind == Orca)
            m_silencer.silence();
    }
}
