/*
 * Checks that the client undoes gzip and deflate bodies and fails those it cannot undo or that
 * unpack past CHttp::kMaxBody. Each case scripts the server's answer for /page, downloads it
 * through the fixture's get, and compares the body and the reported location. Progress is checked
 * against compressed bytes. A gzip bomb followed by an ordinary page shows the failure leaves the
 * client usable.
 */
#include "HttpClientFixture.h"

namespace {

using ClientCoding = HttpClientTest;

// A compressed body is asked for, undone and held to the same rules as a plain one: whole, and
// within the cap once unpacked.
TEST_F(ClientCoding, UndoesGzipAndDeflateAndFailsWhatCannotBeUndone)
{
    // Four hundred repeats of multi-byte UTF-8 text make a page that gzip shrinks well.
    const QByteArray page =
        QStringLiteral("<p>【速報】台風10号が接近、各地で大雨のおそれ。</p>\r\n").toUtf8().repeated(400) +
        pattern(3000);
    const QByteArray gz = HttpScript::gzip(page);
    // Keeps the wire size clearly apart from the unpacked size, so the progress check below can
    // tell the two apart.
    ASSERT_LT(gz.size(), page.size() / 3);
    // Each case starts from a script carrying only Content-Encoding, with the body or pieces
    // chained on.
    const auto coded = [](const QByteArray &coding) { return HttpScript().header("Content-Encoding", coding); };
    struct Case {
        const char *what;
        HttpScript script;
        bool whole;
    } cases[] = {
        {"gzip", coded("gzip").body(gz), true},
        {"x-gzip", coded("x-gzip").body(gz), true},
        {"deflate in zlib's format", coded("deflate").body(HttpScript::deflate(page)), true},
        {"raw deflate, as some servers send it", coded("deflate").body(HttpScript::deflate(page, true)), true},
        {"gzip, chunked", coded("gzip").chunked().piece(gz.left(100)).piece(gz.mid(100)), true},
        {"gzip until the close", coded("gzip").noContentLength().piece(gz.left(50)).piece(gz.mid(50), 20), true},
        {"gzip cut short before the close", coded("gzip").noContentLength().body(gz.left(gz.size() - 20)), false},
        {"gzip that is not", coded("gzip").body(QByteArray("\x1F\x8B\x08\x00 not compressed at all")), false},
        {"a coding never asked for", coded("br").body(page), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round scripts /page anew, so one path serves every case.
        server.on("/page", c.script);
        QString location;
        const QByteArray got = get(QStringLiteral("/page"), &location);
        // Sizes are compared first, so a mismatch reports lengths rather than two whole arrays.
        EXPECT_EQ(got.size(), c.whole ? page.size() : 0);
        EXPECT_TRUE(got == (c.whole ? page : QByteArray()));
        // On failure the location must stay as the fixture left it; on success it is the page's
        // URL.
        EXPECT_EQ(location, c.whole ? server.url(QStringLiteral("/page")) : QStringLiteral("unchanged"));
    }
    // Progress counts what crosses the wire against the length announced for it.
    progress.clear();
    server.on("/page", coded("gzip").body(gz));
    get(QStringLiteral("/page"));
    ASSERT_FALSE(progress.isEmpty());
    // The last report pairs received with announced, both in compressed bytes, never the unpacked
    // size.
    EXPECT_EQ(progress.last(), qMakePair(qint64(gz.size()), qint64(gz.size())));
}

TEST_F(ClientCoding, ABodyThatUnpacksPastTheCapFails)
{
    // A few hundred kilobytes on the wire.
    const QByteArray bomb = HttpScript::gzip(QByteArray(CHttp::kMaxBody + 1, '\0'));
    // The failure must come from the unpacked size, since the wire size stays under a mebibyte.
    ASSERT_LT(bomb.size(), 1024 * 1024);
    server.on("/bomb", HttpScript().header("Content-Encoding", "gzip").body(bomb));
    server.on("/page", HttpScript().header("Content-Encoding", "gzip").body(HttpScript::gzip("after the bomb")));
    EXPECT_TRUE(get(QStringLiteral("/bomb")).isEmpty());
    // A later gzip page on the same client still unpacks.
    EXPECT_EQ(get(QStringLiteral("/page")), QByteArray("after the bomb"));
}

} // namespace
