// The named references are replaced in one pass; it must give what one replacement per table entry,
// in table order, gives.

#include "webtext/CCharRef.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QString entryByEntry(QString text)
{
    static const char16_t *const table[][2] = {{u"&gt;", u">"},         {u"&lt;", u"<"},    {u"&nbsp;", u" "},
                                               {u"&gt", u">"},          {u"&lt", u"<"},     {u"&nbsp", u" "},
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
