/*
 * Speaks texts through a SpeechdLink that InitInstance opens only when Orca runs, keeping each
 * posted text by id until the link removes it. Speak says a text at once when the link is up, else
 * keeps it in m_waiting for onUp. onDown hands the newest unconfirmed or waiting text to the last
 * fallback and marks the source lost. The next onUp clears that, reports the return and says any
 * waiting text.
 */
#include "speech/CVoiceSource_Orca.h"

#include "core/CStringTable.h"
#include "speech/CSrCntl.h"
#include "speech/RunningProcess.h"
#include "speech/SpeechdClient.h"
#include "speech/SpeechdLink.h"
#include "speech/VoiceLoss.h"

#include <utility>

CVoiceSource_Orca &CVoiceSource_Orca::instance()
{
    static CVoiceSource_Orca source;
    return source;
}

CVoiceSource_Orca::~CVoiceSource_Orca() = default;

bool CVoiceSource_Orca::InitInstance()
{
    ExitInstance();
    m_found = RunningProcess::isRunning(CSrCntl::instance().orcaProcessName());
    if (!m_found)
        return false;
    m_link = std::make_unique<SpeechdLink>(QStringLiteral("orca-speechd"));
    m_link->setCallLimitMs(m_callLimitMs);
    connect(m_link.get(), &SpeechdLink::reported, this, &CVoiceSource_Orca::reported);
    connect(m_link.get(), &SpeechdLink::up, this, &CVoiceSource_Orca::onUp);
    connect(m_link.get(), &SpeechdLink::down, this, &CVoiceSource_Orca::onDown);
    m_link->start(nullptr, m_callLimitMs);
    return true;
}

void CVoiceSource_Orca::setCallLimitMs(int ms)
{
    m_callLimitMs = ms;
    if (m_link)
        m_link->setCallLimitMs(ms);
}

bool CVoiceSource_Orca::IsActive() const
{
    return m_found && m_link && !m_lost;
}

bool CVoiceSource_Orca::Speak(const QString &text, Fallback fallback)
{
    if (!IsActive())
        return false;
    if (text.isEmpty())
        return true;
    m_fallback = std::move(fallback);
    // Before the first connection, a newer text replaces the waiting one, so only the last is
    // said.
    if (m_link->isUp())
        say(text);
    else
        m_waiting = text;
    return true;
}

void CVoiceSource_Orca::say(const QString &text)
{
    // Ids start at 1 and only rise, so onDown can take the largest key as the newest text.
    const quint64 id = m_nextId++;
    m_unconfirmed.insert(id, text);
    // The program's texts are in the language of its captions.
    const bool japanese = !CStringTable::instance().Get_Lang().startsWith(QLatin1String("en"));
    const QString said = VoiceLoss::takeBackNotice(VoiceLoss::Path::SpeechDispatcher, japanese) + text;
    // Cancel runs before say, so each text cuts off the one before, and say is skipped when cancel
    // fails. The second callable drops the id from m_unconfirmed.
    m_link->post([id, said](SpeechdClient *client) { return client->cancel() && client->say(id, said); },
                 [this, id] { m_unconfirmed.remove(id); });
}

void CVoiceSource_Orca::VoiceReset()
{
    m_waiting.clear();
    if (IsActive())
        m_link->post([](SpeechdClient *client) { return client->cancel(); });
}

void CVoiceSource_Orca::onUp()
{
    // std::exchange clears the flag and tells whether it was set, so a return is reported only
    // after a loss, never on the first connection.
    if (std::exchange(m_lost, false)) {
        VoiceLoss::post(VoiceLoss::Path::SpeechDispatcher, true);
        emit back();
    }
    if (!m_waiting.isEmpty())
        say(std::exchange(m_waiting, QString()));
}

void CVoiceSource_Orca::onDown()
{
    // The clipboard holds one text: the last one the daemon did not take goes there, behind the
    // words of the loss.
    QString text = std::exchange(m_waiting, QString());
    quint64 newest = 0;
    // Since every id is at least 1, any unconfirmed text replaces the waiting one, which is kept
    // only when the hash is empty.
    for (auto it = m_unconfirmed.cbegin(); it != m_unconfirmed.cend(); ++it) {
        if (it.key() >= newest) {
            newest = it.key();
            text = it.value();
        }
    }
    m_unconfirmed.clear();
    m_lost = true;
    const bool withText = !text.isEmpty() && m_fallback;
    if (withText)
        m_fallback(VoiceLoss::lostNotice(VoiceLoss::Path::SpeechDispatcher) + text);
    VoiceLoss::post(VoiceLoss::Path::SpeechDispatcher, false, withText);
    emit lost();
}

void CVoiceSource_Orca::ExitInstance()
{
    m_link.reset();
    m_found = false;
    m_lost = false;
    m_unconfirmed.clear();
    m_waiting.clear();
    m_fallback = nullptr;
}
