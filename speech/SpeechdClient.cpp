/*
 * Wraps one libspeechd connection and routes the daemon's begin, end and cancel notices back to
 * the text ids given to say(). The notices carry only the daemon's client id, so each client
 * registers a Route in a process-wide table, and onNotice finds its route under one mutex.
 * libspeechd in threaded mode runs onNotice on its own thread. A notice that arrives before
 * spd_say has returned its message id waits in early, and say() replays it. Nothing reaches the
 * daemon until open() succeeds, and nothing does after detach().
 */
#include "speech/SpeechdClient.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <speech-dispatcher/libspeechd.h>

#include <algorithm>

namespace {

// libspeechd's notices carry no user data, only the daemon's client id: they find their client here.
struct Route {
    // Called with the text id and whether it finished, from whichever thread delivers the notice,
    // while the route mutex is held.
    SpeechdClient::Report report;
    size_t clientId = 0;
    // Set only when open() gets a non-negative client id; until then no notice matches this route.
    bool hasClientId = false;
    QHash<size_t, quint64> ids;      // daemon message id -> text id
    QHash<size_t, QList<int>> early; // notices that came before spd_say handed back the message id
};

QMutex &routeMutex()
{
    static QMutex mutex;
    return mutex;
}

// The daemon's numbers of the open connections, a number each.
QHash<const SpeechdClient *, int> &openIds()
{
    static QHash<const SpeechdClient *, int> table;
    return table;
}

QHash<const SpeechdClient *, Route> &routes()
{
    static QHash<const SpeechdClient *, Route> table;
    return table;
}

void deliverLocked(Route &route, size_t msgId, quint64 id, int type)
{
    // End and cancel both count as finished, and the mapping is dropped so later notices for that
    // message no longer reach the report.
    const bool finished = type != SPD_EVENT_BEGIN;
    if (finished)
        route.ids.remove(msgId);
    route.report(id, finished);
}

void onNotice(size_t msgId, size_t clientId, SPDNotificationType type)
{
    // Other notice types are ignored, and matching stops at the first route with this client id.
    if (type != SPD_EVENT_BEGIN && type != SPD_EVENT_END && type != SPD_EVENT_CANCEL)
        return;
    QMutexLocker lock(&routeMutex());
    for (Route &route : routes()) {
        if (!route.hasClientId || route.clientId != clientId)
            continue;
        const auto it = route.ids.constFind(msgId);
        // With no mapping, either say() has not yet stored the message id and will replay the
        // queued type, or the text has already finished.
        if (it != route.ids.constEnd())
            deliverLocked(route, msgId, it.value(), type);
        else
            route.early[msgId].append(type);
        return;
    }
}

bool usableVoice(const SPDVoice *voice)
{
    // espeak-ng lists each language again with every one of its variants; one entry a language is enough.
    return voice->name && (!voice->variant || !*voice->variant || qstrcmp(voice->variant, "none") == 0);
}

} // namespace

struct SpeechdClient::Connection {
    SPDConnection *spd = nullptr;
};

SpeechdClient::SpeechdClient(Report report, QObject *parent) : QObject(parent)
{
    QMutexLocker lock(&routeMutex());
    // The route exists from construction, so notices can find it as soon as open() connects.
    routes().insert(this, Route{std::move(report), 0, false, {}, {}});
}

SpeechdClient::~SpeechdClient()
{
    // detach() removes the route first, so no notice reaches report while the connection closes.
    detach();
    close();
}

void SpeechdClient::detach()
{
    m_detached = true;
    QMutexLocker lock(&routeMutex());
    routes().remove(this);
}

bool SpeechdClient::open(QString *error)
{
    if (m_detached)
        return false;
    close();
    char *reason = nullptr;
    // The address comes from SPEECHD_ADDRESS or the default socket; autospawn starts the daemon.
    SPDConnection *spd = spd_open2("tolvane", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &reason);
    if (!spd) {
        if (error)
            *error = reason ? QString::fromUtf8(reason) : QStringLiteral("cannot connect to speech-dispatcher");
        free(reason);
        return false;
    }
    free(reason);
    m_conn = new Connection{spd};
    spd->callback_begin = onNotice;
    spd->callback_end = onNotice;
    spd->callback_cancel = onNotice;
    spd_set_notification_on(spd, SPD_BEGIN);
    spd_set_notification_on(spd, SPD_END);
    spd_set_notification_on(spd, SPD_CANCEL);
    const int clientId = spd_get_client_id(spd);
    QMutexLocker lock(&routeMutex());
    // Only a positive id enters openIds, while any non-negative one lets notices match the route.
    if (clientId > 0)
        openIds().insert(this, clientId);
    const auto it = routes().find(this);
    if (it != routes().end() && clientId >= 0) {
        it->clientId = size_t(clientId);
        it->hasClientId = true;
    }
    return true;
}

QList<SpeechdClient::Voice> SpeechdClient::listVoices()
{
    QList<Voice> out;
    if (!m_conn || m_detached)
        return out;
    char **modules = spd_list_modules(m_conn->spd);
    for (char **m = modules; m && *m; ++m) {
        // Each module is made the output module so its voices can be listed, which leaves the
        // connection on the last module that could be set; a module that cannot be set is skipped.
        if (spd_set_output_module(m_conn->spd, *m) != 0)
            continue;
        SPDVoice **voices = spd_list_synthesis_voices(m_conn->spd);
        for (SPDVoice **v = voices; v && *v; ++v) {
            if (usableVoice(*v))
                out.append({QString::fromUtf8(*m), QString::fromUtf8((*v)->name),
                            QString::fromUtf8((*v)->language ? (*v)->language : "")});
        }
        if (voices)
            free_spd_voices(voices);
    }
    if (modules)
        free_spd_modules(modules);
    std::sort(out.begin(), out.end(), [](const Voice &a, const Voice &b) {
        return a.module != b.module ? a.module < b.module : a.name < b.name;
    });
    return out;
}

bool SpeechdClient::selectVoice(const Voice &voice)
{
    if (!m_conn || m_detached)
        return false;
    bool ok = spd_set_output_module(m_conn->spd, voice.module.toUtf8().constData()) == 0;
    if (!voice.language.isEmpty())
        spd_set_language(m_conn->spd, voice.language.toUtf8().constData());
    ok = spd_set_synthesis_voice(m_conn->spd, voice.name.toUtf8().constData()) == 0 && ok;
    // A refused module, language or voice still returns true while the connection is alive; only a
    // lost connection gives false.
    return ok || isConnected();
}

bool SpeechdClient::setRate(int value)
{
    return m_conn && !m_detached && (spd_set_voice_rate(m_conn->spd, value) == 0 || isConnected());
}

bool SpeechdClient::setPitch(int value)
{
    return m_conn && !m_detached && (spd_set_voice_pitch(m_conn->spd, value) == 0 || isConnected());
}

bool SpeechdClient::setVolume(int value)
{
    return m_conn && !m_detached && (spd_set_volume(m_conn->spd, value) == 0 || isConnected());
}

bool SpeechdClient::isConnected()
{
    // libspeechd fails a call on a lost connection as it fails one the daemon refused, and asking the
    // daemon again there crashes it; but its reader thread lets go of the connection's stream when
    // the daemon has gone.
    return m_conn && !m_detached && m_conn->spd->stream != nullptr;
}

bool SpeechdClient::say(quint64 id, const QString &text)
{
    if (!m_conn || m_detached)
        return false;
    const int msgId = spd_say(m_conn->spd, SPD_TEXT, text.toUtf8().constData());
    // A message the daemon refuses on a live connection is still accepted and is finished at once
    // below.
    if (msgId < 0 && !isConnected())
        return false;
    QMutexLocker lock(&routeMutex());
    const auto it = routes().find(this);
    // A detached client has no route, so the text is accepted but no event will come for it.
    if (it == routes().end())
        return true;
    if (msgId < 0) {
        it->report(id, true);
        return true;
    }
    it->ids.insert(size_t(msgId), id);
    // Replays early notices in order. An end among them removes the mapping, so any type after it
    // is dropped: with END then BEGIN queued, END reports finished and BEGIN is discarded.
    for (int type : it->early.take(size_t(msgId))) {
        if (!it->ids.contains(size_t(msgId)))
            break;
        deliverLocked(*it, size_t(msgId), id, type);
    }
    return true;
}

bool SpeechdClient::cancel()
{
    return m_conn && !m_detached && (spd_cancel(m_conn->spd) == 0 || isConnected());
}

QList<int> SpeechdClient::ownClientIds()
{
    QMutexLocker lock(&routeMutex());
    // The daemon client ids of every open connection in this process, in no particular order.
    return openIds().values();
}

void SpeechdClient::close(bool silenced)
{
    if (!m_conn)
        return;
    {
        QMutexLocker lock(&routeMutex());
        // Removed before closing, so ownClientIds stops listing a connection that is being shut.
        openIds().remove(this);
    }
    // silenced cancels the queued speech before the connection closes.
    if (silenced)
        spd_cancel(m_conn->spd);
    spd_close(m_conn->spd);
    delete m_conn;
    m_conn = nullptr;
}
