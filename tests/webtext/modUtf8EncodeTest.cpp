#include "webtext/modUtf8Encode.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <iterator>

namespace {

using modUtf8Encode::Decode_Utf8;
using modUtf8Encode::IsUtf8;

// ASCII padding followed by `tail`.
QByteArray at(qsizetype index, const QByteArray &tail)
{
    return QByteArray(index, 'a') + tail;
}

TEST(IsUtf8, WantsMoreThanOneWellFormedSequence)
{
    const QByteArray ni = "\xE6\x97\xA5"; // 日
    struct Case {
        const char *what;
        QByteArray bytes;
        qint32 n;
        bool utf8;
    } cases[] = {
        {"empty", QByteArray(), 10240, false},
        {"nothing looked at", ni + ni, 0, false},
        {"pure ASCII", "plain text", 10240, false},
        {"one character", "a" + ni + "b", 10240, false},
        {"two characters", "a" + ni + "b" + ni, 10240, true},
        {"FE and FF start nothing", ni + "\xFE\xFF" + ni, 10240, true},
        {"continuation byte where a character starts", ni + ni + ni + "\x80" + ni, 10240, false},
        {"lead byte without its continuation",
         ni + ni +
             "\xE6\x97"
             "a",
         10240, false},
        // Overlong forms and the five-byte form are not checked.
        {"overlong and five-byte forms", "\xC0\xAF\xF8\x88\x80\x80\x80", 10240, true},
        {"shorter than the span", ni + ni, 4096, true},
        {"after the span", at(4096, ni + ni), 4096, false},
        {"inside the bigger span", at(4096, ni + ni), 10240, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsUtf8(c.bytes, c.n), c.utf8) << c.what;
}

TEST(IsUtf8, StopsAtACharacterCutByTheEndOfTheSpan)
{
    const QByteArray ni = "\xE6\x97\xA5";
    // One character at the start, the second at index 10,237, 10,238 or 10,239 of a 10,240-byte span:
    // only the first of these ends inside the span and is counted.
    EXPECT_TRUE(IsUtf8(ni + at(10237 - 3, ni), 10240));
    EXPECT_FALSE(IsUtf8(ni + at(10238 - 3, ni), 10240));
    EXPECT_FALSE(IsUtf8(ni + at(10239 - 3, ni), 10240));
    // The answer rests on what came before the cut: two good characters and a cut bad one pass.
    EXPECT_TRUE(IsUtf8(ni + ni + at(10238 - 6, "\xE6\x41"), 10240));
    EXPECT_FALSE(IsUtf8(ni + ni + at(10237 - 6, "\xE6\x41\xA5"), 10240));
}

TEST(Decode_Utf8, KeepsTheByteOrderMarkAndReplacesBadBytes)
{
    EXPECT_EQ(Decode_Utf8(QByteArray()), QString());
    EXPECT_EQ(Decode_Utf8("\xEF\xBB\xBF\xE6\x97\xA5"), QString(QChar(0xFEFF)) + QStringLiteral("日"));
    EXPECT_EQ(Decode_Utf8("a\xFF"
                          "b"),
              QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(Decode_Utf8(QByteArray("a\0b", 3)), QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b'));
}

// A page of megabytes is decoded a piece at a time: whatever falls where a piece ends (a character
// of two, three or four bytes, a bad byte, a character cut short, a byte-order mark), the text is
// the one the whole decoded at once gives.
TEST(Decode_Utf8, GivesInPiecesWhatTheWholeGives)
{
    const QByteArray pieces[] = {"a",    "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xC3\xA9", "\xFF",
                                 "\x80", "\xE6\x97",     "\xEF\xBB\xBF",     "\r\n",     "\xF0\x9F"};
    QByteArray page;
    page.reserve(9 << 20);
    for (quint32 i = 1; page.size() < (9 << 20); i = i * 1103515245u + 12345u)
        page += pieces[(i >> 16) % std::size(pieces)];
    QStringDecoder whole(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    EXPECT_EQ(Decode_Utf8(page), QString(whole.decode(page)));
}

} // namespace
