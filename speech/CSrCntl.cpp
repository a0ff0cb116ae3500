#include "speech/CSrCntl.h"

#include "core/GlobalState.h"
#include "speech/RunningProcess.h"

CSrCntl &CSrCntl::instance()
{
    static CSrCntl cntl;
    return cntl;
}

void CSrCntl::InitInstance()
{
    ExitInstance();
    if (RunningProcess::isRunning(m_orcaName))
        m_readers.append(Orca);
    m_ready = true;
}

void CSrCntl::ExitInstance()
{
    m_readers.clear();
    m_ready = false;
}

void CSrCntl::Block_SRVoice()
{
    if (GlobalState::instance().ScreenReaderMode)
        return;
    for (const qint16 kind : std::as_const(m_readers)) {
        // Orca has no silencing call on this system: it goes on speaking what it reads itself.
        if (kind == Orca)
            ++m_resets;
    }
}
