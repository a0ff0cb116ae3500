#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char16_t *text;
    QByteArray bytes;
};

void PrintTo(const RoundTrip &c, std::ostream *os)
{
    *os << c.bytes.toHex(' ').toStdString();
}

class AnsiCodecRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(AnsiCodecRoundTrip, ConvertsBothWays)
{
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(AnsiCodec::toAnsi(text).toHex(' '), GetParam().bytes.toHex(' '));
    EXPECT_EQ(AnsiCodec::fromAnsi(GetParam().bytes), text);
    EXPECT_EQ(AnsiCodec::byteLength(text), GetParam().bytes.size());
    EXPECT_EQ(AnsiCodec::reduce(text), text);
}

// The Windows mappings where CP932 differs from plain Shift_JIS, plus the ordinary ranges.
INSTANTIATE_TEST_SUITE_P(
    Cp932, AnsiCodecRoundTrip,
    ::testing::Values(RoundTrip{u"A~\\", QByteArray("A~\\")}, RoundTrip{u"\uFF5E", QByteArray("\x81\x60")},
                      RoundTrip{u"\uFF3C", QByteArray("\x81\x5F")}, RoundTrip{u"\uFF0D", QByteArray("\x81\x7C")},
                      RoundTrip{u"\u2460", QByteArray("\x87\x40")}, RoundTrip{u"\uFF71\uFF9E", QByteArray("\xB1\xDE")},
                      RoundTrip{u"日本語です", QByteArray("\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7")},
                      RoundTrip{u"", QByteArray()}));

TEST(AnsiCodec, CharactersCp932CannotHoldBecomeOneQuestionMark)
{
    struct Case {
        const char16_t *text;
        const char *expected;
    } cases[] = {
        {u"a\uD55Cb", "a?b"},     // Hangul syllable
        {u"a\u00ADb", "a?b"},     // soft hyphen: ICU would drop it silently
        {u"a\u200Bb", "a?b"},     // zero-width space
        {u"a\uFEFFb", "a?b"},     // byte order mark
        {u"a\U0001F600b", "a?b"}, // a character outside the BMP is one "?"
        {u"a\xD800"
         "b",
         "a?b"}, // lone surrogate
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(AnsiCodec::toAnsi(text), QByteArray(c.expected)) << text.toStdString();
        EXPECT_EQ(AnsiCodec::reduce(text), QString::fromLatin1(c.expected));
        EXPECT_EQ(AnsiCodec::byteLength(text), 3);
    }
}

TEST(AnsiCodec, FallbacksMapLookAlikesIntoCp932)
{
    // The wave dash and the minus sign have no CP932 code of their own but a close one.
    EXPECT_EQ(AnsiCodec::toAnsi(QString(QChar(0x301C))), QByteArray("\x81\x60"));
    EXPECT_EQ(AnsiCodec::toAnsi(QString(QChar(0x2212))), QByteArray("\x81\x7C"));
}

TEST(AnsiCodec, InvalidBytesReadAsQuestionMarks)
{
    EXPECT_EQ(AnsiCodec::fromAnsi(QByteArray("a\x82")), QStringLiteral("a?"));
    EXPECT_EQ(AnsiCodec::fromAnsi(QByteArray("\x82\x20x")).right(1), QStringLiteral("x"));
}

} // namespace
