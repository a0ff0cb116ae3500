#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>
#include <vector>

// What one player on the UI thread and its stream on the audio thread share: the orders the UI
// thread hands over, and the way back for the stream's events. The lock is held only to move orders
// in or out and to post an event, never across a call into the sound server, so the UI thread never
// waits on the server.
class AudioChannel
{
public:
    enum class Kind { Append, Complete, Clear };
    struct Order {
        Kind kind = Kind::Append;
        quint64 id = 0; // the utterance's; for Clear, the generation that starts
        QByteArray pcm;
    };
    struct Event {
        bool finished = false; // else started
        quint64 generation = 0;
        quint64 id = 0;
    };
    // Hands `event` to `receiver`, on the receiver's thread.
    using Deliver = void (*)(QObject *receiver, const Event &event);

    AudioChannel(QObject *receiver, Deliver deliver, int sampleRate)
        : m_receiver(receiver), m_deliver(deliver), m_sampleRate(sampleRate)
    {}

    int sampleRate() const { return m_sampleRate; }

    // UI thread.
    void give(Order order)
    {
        std::lock_guard lock(m_mutex);
        m_orders.push_back(std::move(order));
    }
    // The player is going: no event reaches it from now on, and the stream goes too.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_receiver = nullptr;
        m_orders.clear();
    }

    // Audio thread.
    std::vector<Order> take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_orders, {});
    }
    bool isClosed()
    {
        std::lock_guard lock(m_mutex);
        return m_receiver == nullptr;
    }
    // Delivers `event` on the player's thread, unless the player has gone by then (Qt drops what
    // was posted to an object that is deleted).
    void post(const Event &event)
    {
        std::lock_guard lock(m_mutex);
        if (!m_receiver)
            return;
        QObject *receiver = m_receiver;
        const Deliver deliver = m_deliver;
        QMetaObject::invokeMethod(
            receiver, [receiver, deliver, event] { deliver(receiver, event); }, Qt::QueuedConnection);
    }

private:
    std::mutex m_mutex;
    QObject *m_receiver;
    const Deliver m_deliver;
    const int m_sampleRate;
    std::vector<Order> m_orders;
};
