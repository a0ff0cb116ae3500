#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 where a new connection is neither accepted nor refused: its listener never
// accepts and its queue is already full, so the connection hangs until the client gives up. Shows
// a client's connect time-out.
class HangingPort
{
public:
    HangingPort();
    ~HangingPort();
    HangingPort(const HangingPort &) = delete;
    HangingPort &operator=(const HangingPort &) = delete;

    // 0 when the port could not be set up.
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
