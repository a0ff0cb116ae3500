#include "webtext/ContentDecoder.h"
#include "support/HttpScript.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <optional>

namespace {

using Coding = ContentDecoder::Coding;

// What a body decodes to when its bytes come in these pieces: nothing when the decoder refused a
// piece or the body did not end whole.
std::optional<QByteArray> decode(Coding coding, const QList<QByteArray> &pieces, qint64 maxOut)
{
    ContentDecoder decoder(coding);
    QByteArray out;
    for (const QByteArray &piece : pieces) {
        if (!decoder.feed(piece.constData(), piece.size(), out, maxOut))
            return std::nullopt;
    }
    return decoder.finished() ? std::optional<QByteArray>(out) : std::nullopt;
}

// The body whole, cut in two at every place, in pieces of a few bytes, and cut at random.
QList<QList<QByteArray>> splits(const QByteArray &body)
{
    QList<QList<QByteArray>> all{{body}};
    for (qsizetype cut = 1; cut < body.size(); ++cut)
        all.append({body.left(cut), body.mid(cut)});
    const auto inPieces = [&body](const std::function<qsizetype()> &next) {
        QList<QByteArray> pieces;
        for (qsizetype at = 0; at < body.size();) {
            const qsizetype size = next();
            pieces.append(body.mid(at, size));
            at += size;
        }
        return pieces;
    };
    for (const qsizetype size : {1, 2, 3, 5})
        all.append(inPieces([size] { return size; }));
    QRandomGenerator random(64);
    for (int i = 0; i < 20; ++i)
        all.append(inPieces([&random] { return qsizetype(random.bounded(1, 9)); }));
    return all;
}

TEST(ContentDecoder, DecodesTheSameWhateverThePieces)
{
    const QByteArray text =
        QStringLiteral("<p>【速報】台風10号が接近、各地で大雨のおそれ。</p>\r\n").toUtf8().repeated(6);
    const QByteArray more = "<p>second part</p>";
    const QByteArray gz = HttpScript::gzip(text);
    QByteArray corrupt = gz;
    corrupt[gz.size() / 2] = char(corrupt[gz.size() / 2] ^ 0x55);
    // A zlib header asking for a preset dictionary, which no server can give.
    const QByteArray withDictionary = QByteArray("\x78\x20", 2) + HttpScript::deflate(text).mid(2);
    struct Case {
        const char *what;
        Coding coding;
        QByteArray body;
        std::optional<QByteArray> expected;
        qint64 maxOut = 1024 * 1024;
    } cases[] = {
        {"identity", Coding::Identity, text, text},
        {"gzip", Coding::Gzip, gz, text},
        {"two gzip members", Coding::Gzip, gz + HttpScript::gzip(more), text + more},
        {"gzip, then bytes that start no member", Coding::Gzip, gz + "trailing", std::nullopt},
        {"gzip, then 0x1F and a byte of no member", Coding::Gzip, gz + "\x1Fx", std::nullopt},
        {"gzip, then zero bytes", Coding::Gzip, gz + QByteArray(4, '\0'), std::nullopt},
        {"gzip, then a member's magic and no more", Coding::Gzip, gz + "\x1F\x8B", std::nullopt},
        {"gzip cut short", Coding::Gzip, gz.chopped(5), std::nullopt},
        {"gzip with a byte changed", Coding::Gzip, corrupt, std::nullopt},
        {"no body at all", Coding::Gzip, QByteArray(), std::nullopt},
        {"deflate in zlib's format", Coding::Deflate, HttpScript::deflate(text), text},
        {"raw deflate", Coding::Deflate, HttpScript::deflate(text, true), text},
        {"three bad bytes, then raw deflate", Coding::Deflate, "\x01\x02\x03" + HttpScript::deflate("hello", true),
         std::nullopt},
        {"deflate, then more bytes", Coding::Deflate, HttpScript::deflate(text) + "xyz", std::nullopt},
        {"a zlib header asking for a dictionary", Coding::Deflate, withDictionary, std::nullopt},
        {"one byte of deflate", Coding::Deflate, "\x78", std::nullopt},
        {"past the cap", Coding::Gzip, gz, std::nullopt, text.size() - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first split that answers otherwise, if any.
        for (const QList<QByteArray> &pieces : splits(c.body)) {
            if (decode(c.coding, pieces, c.maxOut) != c.expected) {
                ADD_FAILURE() << "in " << pieces.size() << " pieces, the first of " << pieces.value(0).size()
                              << " bytes";
                break;
            }
        }
    }
}

} // namespace
