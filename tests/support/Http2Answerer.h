#pragma once

#include "support/LoopbackHttpServer.h"

#include <QObject>

#include <map>

class QSslSocket;
struct nghttp2_session;

// The loopback server's side of one HTTP/2 connection (taken in the secure handshake), through
// nghttp2: each stream's request is recorded and answered by the script of its path, with the
// script's status, fields and body; Content-Length as the script announces it. A script that ends
// in a reset ends its stream with RST_STREAM (NO_ERROR) after the body instead of closing it, as a
// server that gives up on a stream does. Piece delays and stalls are not played.
class Http2Answerer : public QObject
{
public:
    Http2Answerer(QSslSocket *socket, LoopbackHttpServer::State &state, int connection);
    ~Http2Answerer() override;

private:
    struct Stream {
        RecordedRequest request;
        QByteArray body;
        qsizetype sent = 0;
        bool resets = false;
        bool resetDue = false;
    };

    void takeBytes();
    void flush();
    void answer(int streamId);

    friend struct Http2Callbacks;
    QSslSocket *m_socket;
    LoopbackHttpServer::State &m_state;
    int m_connection;
    nghttp2_session *m_session = nullptr;
    std::map<int, Stream> m_streams;
};
