/*
 * Serves one HTTP/2 connection through an nghttp2 server session. Bytes from the socket go into
 * the session in takeBytes. The callbacks then build a Stream per request in m_streams, and when a
 * request's END_STREAM arrives, answer() records it in the shared State under its mutex, turns the
 * matching HttpScript into a response and queues it. flush() sends what the session has queued,
 * then any RST_STREAM that a finished body asked for. Streams are erased when nghttp2 reports them
 * closed.
 */
#include "support/Http2Answerer.h"

#include <nghttp2/nghttp2.h>

#include <QSslSocket>

#include <cstring>
#include <vector>

// Static trampolines for nghttp2; `user` is always the Http2Answerer given to
// nghttp2_session_server_new, and friendship lets them reach its private members.
struct Http2Callbacks {
    static Http2Answerer &self(void *user) { return *static_cast<Http2Answerer *>(user); }

    // The whole buffer is handed to the socket and reported sent, so nghttp2 never sees a short
    // write. bytesSent is counted under the State's mutex, as the rest of State is.
    static ssize_t send(nghttp2_session *, const uint8_t *data, size_t length, int, void *user)
    {
        Http2Answerer &a = self(user);
        a.m_socket->write(reinterpret_cast<const char *>(data), qint64(length));
        QMutexLocker lock(&a.m_state.mutex);
        a.m_state.bytesSent += qint64(length);
        return ssize_t(length);
    }

    // Only request HEADERS create a stream entry, with HTTP/2 as version and the connection
    // number; the header and chunk callbacks ignore ids with no entry.
    static int beginHeaders(nghttp2_session *, const nghttp2_frame *frame, void *user)
    {
        if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
            Http2Answerer::Stream &stream = self(user).m_streams[frame->hd.stream_id];
            stream.request.version = "HTTP/2";
            stream.request.connection = self(user).m_connection;
        }
        return 0;
    }

    // Pseudo-headers become method and target, :authority is recorded as a Host field as an
    // HTTP/1.1 request would carry it, and other pseudo-headers such as :scheme are dropped.
    static int header(nghttp2_session *, const nghttp2_frame *frame, const uint8_t *name, size_t nameLength,
                      const uint8_t *value, size_t valueLength, uint8_t, void *user)
    {
        auto found = self(user).m_streams.find(frame->hd.stream_id);
        if (found == self(user).m_streams.end())
            return 0;
        RecordedRequest &request = found->second.request;
        const QByteArray n(reinterpret_cast<const char *>(name), qsizetype(nameLength));
        const QByteArray v(reinterpret_cast<const char *>(value), qsizetype(valueLength));
        if (n == ":method")
            request.method = v;
        else if (n == ":path")
            request.target = v;
        else if (n == ":authority")
            request.headers.append({"Host", v});
        else if (!n.startsWith(':'))
            request.headers.append({n, v});
        return 0;
    }

    static int chunk(nghttp2_session *, uint8_t, int32_t streamId, const uint8_t *data, size_t length, void *user)
    {
        auto found = self(user).m_streams.find(streamId);
        if (found != self(user).m_streams.end())
            found->second.request.body.append(reinterpret_cast<const char *>(data), qsizetype(length));
        return 0;
    }

    // END_STREAM shares its bit with ACK, so the type check keeps SETTINGS and PING
    // acknowledgements from being taken as finished requests; a request without a body ends on its
    // HEADERS frame.
    static int frame(nghttp2_session *, const nghttp2_frame *frame, void *user)
    {
        const bool ended = frame->hd.flags & NGHTTP2_FLAG_END_STREAM;
        if (ended && (frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA))
            self(user).answer(frame->hd.stream_id);
        return 0;
    }

    // Erases the stream; later callbacks for the id then find nothing.
    static int closed(nghttp2_session *, int32_t streamId, uint32_t, void *user)
    {
        self(user).m_streams.erase(streamId);
        return 0;
    }

    // Copies as much of the body as nghttp2 asks for: a 40000-byte body read 16384 at a time goes
    // out as 16384, 16384 and 7232, the last with EOF. An empty body gives 0 bytes and EOF at the
    // first call. A stream already erased makes the session give up on that stream.
    static ssize_t body(nghttp2_session *, int32_t streamId, uint8_t *buffer, size_t length, uint32_t *flags,
                        nghttp2_data_source *, void *user)
    {
        auto found = self(user).m_streams.find(streamId);
        if (found == self(user).m_streams.end())
            return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        Http2Answerer::Stream &stream = found->second;
        const size_t n = std::min(length, size_t(stream.body.size() - stream.sent));
        std::memcpy(buffer, stream.body.constData() + stream.sent, n);
        stream.sent += qsizetype(n);
        if (stream.sent == stream.body.size()) {
            *flags |= NGHTTP2_DATA_FLAG_EOF;
            // The stream is not ended by its last DATA frame: a reset ends it.
            if (stream.resets) {
                *flags |= NGHTTP2_DATA_FLAG_NO_END_STREAM;
                stream.resetDue = true;
            }
        }
        return ssize_t(n);
    }
};

// Parented to the socket, so the answerer is deleted with it. The callbacks object is only needed
// while the session is made. The server's SETTINGS are queued at once, and takeBytes runs once for
// bytes that arrived before readyRead was connected.
Http2Answerer::Http2Answerer(QSslSocket *socket, LoopbackHttpServer::State &state, int connection)
    : QObject(socket), m_socket(socket), m_state(state), m_connection(connection)
{
    nghttp2_session_callbacks *callbacks = nullptr;
    nghttp2_session_callbacks_new(&callbacks);
    nghttp2_session_callbacks_set_send_callback(callbacks, &Http2Callbacks::send);
    nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Http2Callbacks::beginHeaders);
    nghttp2_session_callbacks_set_on_header_callback(callbacks, &Http2Callbacks::header);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Http2Callbacks::chunk);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Http2Callbacks::frame);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Http2Callbacks::closed);
    nghttp2_session_server_new(&m_session, callbacks, this);
    nghttp2_session_callbacks_del(callbacks);
    nghttp2_submit_settings(m_session, NGHTTP2_FLAG_NONE, nullptr, 0);
    connect(socket, &QIODevice::readyRead, this, [this] { takeBytes(); });
    takeBytes();
}

Http2Answerer::~Http2Answerer()
{
    nghttp2_session_del(m_session);
}

// A negative result is a protocol error the session cannot go on from, so the connection is
// aborted. Otherwise flush sends what the session queued in reply, such as SETTINGS
// acknowledgements.
void Http2Answerer::takeBytes()
{
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty() && nghttp2_session_mem_recv(m_session, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                     size_t(bytes.size())) < 0) {
        m_socket->abort();
        return;
    }
    flush();
}

// The body callback sets resetDue during the first send, so the resets can only be submitted
// afterwards and need a second send; streams whose body is still unsent wait for a later flush.
void Http2Answerer::flush()
{
    nghttp2_session_send(m_session);
    bool resets = false;
    for (auto &[id, stream] : m_streams) {
        if (stream.resetDue) {
            stream.resetDue = false;
            nghttp2_submit_rst_stream(m_session, NGHTTP2_FLAG_NONE, id, NGHTTP2_NO_ERROR);
            resets = true;
        }
    }
    if (resets)
        nghttp2_session_send(m_session);
    m_socket->flush();
}

// operator[] makes an empty stream if the id is unknown. The request is recorded and the script
// looked up in one locked step, and the script is copied out so the lock is not held while
// answering.
void Http2Answerer::answer(int streamId)
{
    Stream &stream = m_streams[streamId];
    HttpScript script;
    {
        QMutexLocker lock(&m_state.mutex);
        m_state.requests.append(stream.request);
        script = m_state.scriptFor(stream.request.target);
    }
    // The script's HTTP/1.1 head read back into fields; those of a connection have no place here.
    const QList<QByteArray> lines = script.head().split('\n');
    std::vector<QByteArray> names;
    std::vector<QByteArray> values;
    names.push_back(":status");
    // The status is the second word of the status line: "HTTP/1.1 404 Not Found" gives "404".
    values.push_back(lines.value(0).split(' ').value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        // trimmed() drops the '\r' the head lines end with. Lines without a colon, such as the
        // blank one ending the head, and lines starting with one are skipped. Names are lowercased
        // because HTTP/2 requires lowercase field names.
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).toLower();
        if (colon <= 0 || name == "connection" || name == "transfer-encoding")
            continue;
        names.push_back(name);
        values.push_back(line.mid(colon + 1).trimmed());
    }
    // The fields point into the names and values, which must stay alive until
    // nghttp2_submit_response has taken them; they are built only after the last push_back.
    std::vector<nghttp2_nv> fields;
    for (size_t i = 0; i < names.size(); ++i) {
        fields.push_back({reinterpret_cast<uint8_t *>(names[i].data()), reinterpret_cast<uint8_t *>(values[i].data()),
                          size_t(names[i].size()), size_t(values[i].size()), NGHTTP2_NV_FLAG_NONE});
    }
    // All pieces are joined into one body; their delays play no part here.
    for (const HttpScript::Piece &piece : script.pieces())
        stream.body += piece.bytes;
    stream.resets = script.resets();
    nghttp2_data_provider provider{};
    provider.read_callback = &Http2Callbacks::body;
    // A data provider is always given, so even an empty body goes out as a DATA frame carrying the
    // end of the stream.
    nghttp2_submit_response(m_session, streamId, fields.data(), fields.size(), &provider);
    // Sent once this frame's handling is over, from the event loop.
    QMetaObject::invokeMethod(
        this, [this] { flush(); }, Qt::QueuedConnection);
}
