// The named references are replaced in one pass; it must give what one replacement per table entry,
// in table order, gives.

#include "platform/DownloadCancel.h"
#include "platform/RegExp.h"
#include "platform/WorkStop.h"
#include "webtext/CCharRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

QString entryByEntry(QString text)
{
    static const char16_t *const table[][2] = {{u"&gt;", u">"},         {u"&lt;", u"<"},       {u"&nbsp;", u" "},
                                               {u"&gt", u">"},          {u"&lt", u"<"},        {u"&nbsp", u" "},
                                               {u"&quot;", u"\""},      {u"&yen;", u"\u00A5"}, {u"&laquo;", u"\u226A"},
                                               {u"&raquo;", u"\u226B"}, {u"&copy;", u"(c)"}};
    for (const auto &entry : table)
        text.replace(QString::fromUtf16(entry[0]), QString::fromUtf16(entry[1]));
    // The table finds nothing more here, so this adds only the rest of the decoding.
    return CCharRef().Decode_Character(text);
}

TEST(CCharRefOnePass, AgreesWithOneReplacementPerEntryOnRandomText)
{
    static const QStringList pieces = {"&",     "&",    "gt", "lt", "nbsp", "quot",  "yen", "laquo",
                                       "raquo", "copy", ";",  ";",  "amp;", "&amp;", "g",   "t",
                                       "c",     "(",    "x",  " ",  "&#",   "GT"};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(1, 16);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    CCharRef ref;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = length(rng); n > 0; --n)
            text += pieces.at(pick(rng));
        ASSERT_EQ(ref.Decode_Character(text), entryByEntry(text)) << text.toStdString();
    }
}

} // namespace

namespace {

// The references as the patterns find them, each decoded alone: the hand scan must find the same.
QString referencesByPattern(const QString &text, const QString &pattern,
                            const std::function<QString(const QString &)> &one)
{
    RegExp re;
    re.Global = true;
    re.IgnoreCase = true;
    re.Pattern = pattern;
    QString out;
    qsizetype copied = 0;
    for (const RegExpMatch &m : re.Execute(text)) {
        out += QStringView(text).mid(copied, m.FirstIndex - copied);
        out += one(m.Value);
        copied = m.FirstIndex + m.Length;
    }
    return out + text.mid(copied);
}

// Named references without a character, each removed wherever it occurs, in the order found.
QString namedRemovedByPattern(QString text)
{
    RegExp re;
    re.Global = true;
    re.IgnoreCase = true;
    re.Pattern = QStringLiteral("&[a-z#0-9]+;");
    for (const RegExpMatch &m : re.Execute(text)) {
        if (m.Value != QLatin1String("&amp;"))
            text.replace(m.Value, QString());
    }
    while (text.contains(QLatin1String("&amp;"), Qt::CaseInsensitive))
        text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return text;
}

TEST(CCharRefOnePass, FindsTheReferencesThePatternsFindOnRandomText)
{
    static const QStringList pieces = {"&", "&",    "#",      "#",      "x",      "X",      "1", "4",
                                       "9", "a",    "F",      "g",      "z",      ";",      ";", "%",
                                       "%", "amp;", "\u017F", "\u212A", "\u3042", "\uFF11", " "};
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> length(1, 14);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    CCharRef ref;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int n = length(rng); n > 0; --n)
            text += pieces.at(pick(rng));
        const auto decimal = [&ref](const QString &one) { return ref.Decode_Numeric10(one); };
        const auto hex = [&ref](const QString &one) { return ref.Decode_Numeric16(one); };
        const auto escape = [&ref](const QString &one) { return ref.Decode_URLEncoding(one); };
        ASSERT_EQ(ref.Decode_Numeric10(text), referencesByPattern(text, QStringLiteral("&#([0-9]+);"), decimal))
            << text.toStdString();
        ASSERT_EQ(ref.Decode_Numeric16(text), referencesByPattern(text, QStringLiteral("&#x([0-9A-F]+);"), hex))
            << text.toStdString();
        ASSERT_EQ(ref.Decode_URLEncoding(text), referencesByPattern(text, QStringLiteral("%([0-9A-F]{2})"), escape))
            << text.toStdString();
        // The pieces make no entry of the table: only the removal of named references is at work.
        ASSERT_EQ(ref.Decode_Character(text), namedRemovedByPattern(text)) << text.toStdString();
    }
}

} // namespace

// Where removing a name could join the text around it into another ("&" before "&n0;"), every
// unknown name removed is a pass over the whole text: a text of many of them hears a stop between
// passes, and its work ends there.
TEST(CCharRefOnePass, RemovingUnknownNamesHearsTheStop)
{
    QString text = QStringLiteral("&");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("&n%1;x").arg(i);
    const WorkStop scope;
    DownloadCancel::request();
    const QString decoded = CCharRef().Decode_Character(text);
    DownloadCancel::reset();
    // Stopped after the first name: the rest are still there.
    EXPECT_GT(decoded.count(u'&'), 19000);
}
