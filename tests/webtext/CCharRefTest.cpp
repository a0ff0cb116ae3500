#include "webtext/CCharRef.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char16_t *in;
    const char16_t *out;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.in).toStdString();
}

class CCharRefDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(CCharRefDecode, GivesSpeakableText)
{
    EXPECT_EQ(CCharRef::global().decode(QString::fromUtf16(GetParam().in)), QString::fromUtf16(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CCharRefDecode,
    ::testing::Values(DecodeCase{u"&#65;&#x41;&#X41;&#x4a;", u"AAAJ"}, DecodeCase{u"x&#12354;y", u"xあy"},
                      // Characters the code page lacks disappear; a reference to "?" itself stays.
                      DecodeCase{u"a&#55357;b&#xD55C;c", u"abc"}, DecodeCase{u"&#63;&#0063;&#x3f;&#x3F;", u"????"},
                      DecodeCase{u"&#128512;&#99999999999999999999999;x", u"x"},
                      // Control characters other than tab and line ends are nothing to read or show.
                      DecodeCase{u"a&#0;b&#x1F;c&#9;&#10;&#13;&#x7F;&#133;&#x9f;d", u"abc\t\n\rd"},
                      // The named step runs last, so escaped references come out as text.
                      DecodeCase{u"&amp;lt;", u"&lt;"}, DecodeCase{u"&amp;amp;lt;", u"&lt;"},
                      DecodeCase{u"&#38;lt;", u"<"},
                      // Only the exact lower-case "&amp;" escapes an ampersand; other spellings are unknown names.
                      DecodeCase{u"&AMP;amp;", u"amp;"},
                      // Names outside the table are removed wherever they occur; a bare ampersand stays.
                      DecodeCase{u"&GT;a&hellip;b&hellip;", u"ab"}, DecodeCase{u"a & b", u"a & b"},
                      DecodeCase{u"&gtx &ltx &nbspx", u">x <x  x"},
                      DecodeCase{u"&quot;&yen;&laquo;&raquo;&copy;&nbsp;", u"\"\u00A5\u226A\u226B(c) "},
                      // The yen sign stays itself, though CP932 writes it as its backslash byte.
                      DecodeCase{u"&#165;100&#xA5;", u"\u00A5100\u00A5"},
                      DecodeCase{u"plain text", u"plain text"}));

TEST(CCharRef, UrlEscapesAreSingleCodePageBytes)
{
    CCharRef ref;
    ref.InitInstance();
    EXPECT_EQ(ref.Decode_URLEncoding(QStringLiteral("a%20b%2fc%2F")), QStringLiteral("a b/c/"));
    EXPECT_EQ(ref.Decode_URLEncoding(QStringLiteral("%B1")), QString(QChar(0xFF71)));
    EXPECT_EQ(ref.Decode_URLEncoding(QStringLiteral("100%")), QStringLiteral("100%"));
    // Three escapes of one UTF-8 character are not joined into it.
    const QString joined = ref.Decode_URLEncoding(QStringLiteral("%E3%81%82"));
    EXPECT_EQ(joined.size(), 3);
    EXPECT_NE(joined, QStringLiteral("あ"));
}

} // namespace
