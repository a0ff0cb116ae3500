#include "platform/JapaneseDecoder.h"

#include "platform/AwaitedWork.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Encoding = JapaneseDecoder::Encoding;

const char16_t *const kSentence = u"今日の天気は晴れです。ニュースを読み上げます。";

// The text in UTF-16 with a byte-order mark.
QByteArray utf16(const char16_t *text, bool bigEndian)
{
    const QString marked = QChar(0xFEFF) + QStringView(text).toString();
    QByteArray bytes;
    for (const QChar c : marked) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

TEST(JapaneseDecoder, ReadsTheSameSentenceFromEveryEncoding)
{
    struct Case {
        QByteArray bytes;
        Encoding encoding;
    } cases[] = {
        {"\x8D\xA1\x93\xFA\x82\xCC\x93V\x8B"
         "C\x82\xCD\x90\xB0\x82\xEA\x82\xC5\x82\xB7\x81"
         "B\x83j\x83\x85\x81[\x83X"
         "\x82\xF0\x93\xC7\x82\xDD\x8F\xE3\x82\xB0\x82\xDC\x82\xB7\x81"
         "B",
         Encoding::ShiftJis},
        {"\xBA\xA3\xC6\xFC\xA4\xCE\xC5\xB7\xB5\xA4\xA4\xCF\xC0\xB2\xA4\xEC\xA4\xC7\xA4\xB9\xA1\xA3\xA5\xCB\xA5\xE5\xA1"
         "\xBC\xA5\xB9\xA4\xF2\xC6\xC9\xA4\xDF\xBE\xE5\xA4\xB2\xA4\xDE\xA4\xB9\xA1\xA3",
         Encoding::EucJp},
        {"\x1B$B:#F|$NE75$$O@2$l$G$9!#%K%e!<%9$rFI$_>e$2$^$9!#\x1B(B", Encoding::Iso2022Jp},
        {"\xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\xAF\xE6\x99\xB4\xE3\x82\x8C\xE3\x81\xA7"
         "\xE3\x81\x99\xE3\x80\x82\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9\xE3\x82\x92\xE8\xAA\xAD\xE3\x81\xBF"
         "\xE4\xB8\x8A\xE3\x81\x92\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
         Encoding::Utf8},
        {utf16(kSentence, false), Encoding::Utf16LE},
        {utf16(kSentence, true), Encoding::Utf16BE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(JapaneseDecoder::name(c.encoding).toStdString());
        EXPECT_EQ(JapaneseDecoder::guess(c.bytes), c.encoding);
        EXPECT_EQ(JapaneseDecoder::decode(c.bytes), QStringView(kSentence).toString());
    }
}

// Short texts of the kind headlines hold. The expected guesses were checked by hand against Debian's
// nkf 2.1.5 (`nkf --guess`), which names Shift_JIS with Windows characters "CP932".
TEST(JapaneseDecoder, GuessesShortTextsAsNkfDoes)
{
    struct Case {
        const char *bytes;
        Encoding encoding;
        const char16_t *text;
    } cases[] = {
        {"\x82\xCD\x82\xA2", Encoding::ShiftJis, u"はい"},     // nkf: Shift_JIS
        {"\xA4\xCF\xA4\xA4", Encoding::EucJp, u"はい"},        // nkf: EUC-JP
        {"\xE3\x81\xAF\xE3\x81\x84", Encoding::Utf8, u"はい"}, // nkf: UTF-8
        {"\x93\x8C\x8B\x9E", Encoding::ShiftJis, u"東京"},     // nkf: Shift_JIS
        {"\xC5\xEC\xB5\xFE", Encoding::EucJp, u"東京"},        // nkf: EUC-JP
        {"\x1B$BEl5~\x1B(B", Encoding::Iso2022Jp, u"東京"},    // nkf: ISO-2022-JP
        {"\xE6\x9D\xB1\xE4\xBA\xAC", Encoding::Utf8, u"東京"}, // nkf: UTF-8
        {"\x81"
         "B",
         Encoding::ShiftJis, u"。"},             // nkf: Shift_JIS
        {"\xA1\xA3", Encoding::EucJp, u"。"},    // nkf: EUC-JP
        {"\xE3\x80\x82", Encoding::Utf8, u"。"}, // nkf: UTF-8
        {"\x8E\xF1\x91\x8A\x81"
         "A\x97\x88\x8FT\x82\xC9\x82\xE0\x96K\x95\xC4\x82\xD6",
         Encoding::ShiftJis, u"首相、来週にも訪米へ"}, // nkf: Shift_JIS
        {"\xBC\xF3\xC1\xEA\xA1\xA2\xCD\xE8\xBD\xB5\xA4\xCB\xA4\xE2\xCB\xAC\xCA\xC6\xA4\xD8", Encoding::EucJp,
         u"首相、来週にも訪米へ"},                                                             // nkf: EUC-JP
        {"\x1B$B<sAj!\x22Mh=5$K$bK,JF$X\x1B(B", Encoding::Iso2022Jp, u"首相、来週にも訪米へ"}, // nkf: ISO-2022-JP
        {"\xE9\xA6\x96\xE7\x9B\xB8\xE3\x80\x81\xE6\x9D\xA5\xE9\x80\xB1\xE3\x81\xAB\xE3\x82\x82\xE8\xA8\xAA\xE7\xB1\xB3"
         "\xE3\x81\xB8",
         Encoding::Utf8, u"首相、来週にも訪米へ"}, // nkf: UTF-8
        {"\x83v\x83\x8D\x96\xEC\x8B\x85\x81"
         "F\x8B\x90\x90l\x82\xAA\x82T\x98"
         "A\x8F\x9F",
         Encoding::ShiftJis, u"プロ野球：巨人が５連勝"}, // nkf: Shift_JIS
        {"\xA5\xD7\xA5\xED\xCC\xEE\xB5\xE5\xA1\xA7\xB5\xF0\xBF\xCD\xA4\xAC\xA3\xB5\xCF\xA2\xBE\xA1", Encoding::EucJp,
         u"プロ野球：巨人が５連勝"}, // nkf: EUC-JP
        {"\xE3\x83\x97\xE3\x83\xAD\xE9\x87\x8E\xE7\x90\x83\xEF\xBC\x9A\xE5\xB7\xA8\xE4\xBA\xBA\xE3\x81\x8C\xEF\xBC\x95"
         "\xE9\x80\xA3\xE5\x8B\x9D",
         Encoding::Utf8, u"プロ野球：巨人が５連勝"}, // nkf: UTF-8
        {"\x81y\x91\xAC\x95\xF1\x81z\x91\xE4\x95\x97\x82P\x82O\x8D\x86\x82\xAA\x8F\xE3\x97\xA4", Encoding::ShiftJis,
         u"【速報】台風１０号が上陸"}, // nkf: Shift_JIS
        {"\xA1\xDA\xC2\xAE\xCA\xF3\xA1\xDB\xC2\xE6\xC9\xF7\xA3\xB1\xA3\xB0\xB9\xE6\xA4\xAC\xBE\xE5\xCE\xA6",
         Encoding::EucJp, u"【速報】台風１０号が上陸"},                                             // nkf: EUC-JP
        {"\x1B$B!ZB.Js![BfIw#1#09f$,>eN&\x1B(B", Encoding::Iso2022Jp, u"【速報】台風１０号が上陸"}, // nkf: ISO-2022-JP
        {"\xE3\x80\x90\xE9\x80\x9F\xE5\xA0\xB1\xE3\x80\x91\xE5\x8F\xB0\xE9\xA2\xA8\xEF\xBC\x91\xEF\xBC\x90\xE5\x8F\xB7"
         "\xE3\x81\x8C\xE4\xB8\x8A\xE9\x99\xB8",
         Encoding::Utf8, u"【速報】台風１０号が上陸"}, // nkf: UTF-8
        {"\xB6\xC0\xB6\xC5\x82\xCC\xC3\xBD\xC4\x82\xC5\x82\xB7", Encoding::ShiftJis,
         u"ｶﾀｶﾅのﾃｽﾄです"}, // nkf: Shift_JIS
        {"\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5\xA4\xCE\x8E\xC3\x8E\xBD\x8E\xC4\xA4\xC7\xA4\xB9", Encoding::EucJp,
         u"ｶﾀｶﾅのﾃｽﾄです"}, // nkf: EUC-JP
        {"\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85\xE3\x81\xAE\xEF\xBE\x83\xEF\xBD\xBD\xEF\xBE\x84\xE3\x81\xA7"
         "\xE3\x81\x99",
         Encoding::Utf8, u"ｶﾀｶﾅのﾃｽﾄです"}, // nkf: UTF-8
        {"\x87@\x87"
         "A\x87"
         "B\x82\xCC\x94\xD4\x8D\x86\x95t\x82\xAB",
         Encoding::ShiftJis, u"①②③の番号付き"}, // nkf: CP932
        {"\xE2\x91\xA0\xE2\x91\xA1\xE2\x91\xA2\xE3\x81\xAE\xE7\x95\xAA\xE5\x8F\xB7\xE4\xBB\x98\xE3\x81\x8D",
         Encoding::Utf8, u"①②③の番号付き"}, // nkf: UTF-8
        {"\xEE\xE0\x8B\xB4\x82\xB3\x82\xF1\x82\xAA\x8E\xF3\x8F\xDC", Encoding::ShiftJis,
         u"髙橋さんが受賞"}, // nkf: CP932
        {"\xE9\xAB\x99\xE6\xA9\x8B\xE3\x81\x95\xE3\x82\x93\xE3\x81\x8C\xE5\x8F\x97\xE8\xB3\x9E", Encoding::Utf8,
         u"髙橋さんが受賞"}, // nkf: UTF-8
        {"Version 2.0 \x82\xF0\x8C\xF6\x8AJ\x82\xB5\x82\xDC\x82\xB5\x82\xBD", Encoding::ShiftJis,
         u"Version 2.0 を公開しました"}, // nkf: Shift_JIS
        {"Version 2.0 \xA4\xF2\xB8\xF8\xB3\xAB\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF", Encoding::EucJp,
         u"Version 2.0 を公開しました"}, // nkf: EUC-JP
        {"Version 2.0 \x1B$B$r8x3+$7$^$7$\x3F\x1B(B", Encoding::Iso2022Jp,
         u"Version 2.0 を公開しました"}, // nkf: ISO-2022-JP
        {"Version 2.0 \xE3\x82\x92\xE5\x85\xAC\xE9\x96\x8B\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F",
         Encoding::Utf8, u"Version 2.0 を公開しました"}, // nkf: UTF-8
        {"\x8B"
         "C\x89\xB7\x82Q\x82T\x81\x8E\x81"
         "A\x8E\xBC\x93x\x82U\x82O\x81\x93",
         Encoding::ShiftJis, u"気温２５℃、湿度６０％"}, // nkf: Shift_JIS
        {"\xB5\xA4\xB2\xB9\xA3\xB2\xA3\xB5\xA1\xEE\xA1\xA2\xBC\xBE\xC5\xD9\xA3\xB6\xA3\xB0\xA1\xF3", Encoding::EucJp,
         u"気温２５℃、湿度６０％"}, // nkf: EUC-JP
        {"\xE6\xB0\x97\xE6\xB8\xA9\xEF\xBC\x92\xEF\xBC\x95\xE2\x84\x83\xE3\x80\x81\xE6\xB9\xBF\xE5\xBA\xA6\xEF\xBC\x96"
         "\xEF\xBC\x90\xEF\xBC\x85",
         Encoding::Utf8, u"気温２５℃、湿度６０％"}, // nkf: UTF-8
        {"News: \x91\xE5\x8D\xE3\x95{\x92m\x8E\x96\x91I\x81"
         "A\x93\x8A\x95[\x97\xA6\x82\xCD\x89\xDF\x8B\x8E\x8D\xC5\x92\xE1",
         Encoding::ShiftJis, u"News: 大阪府知事選、投票率は過去最低"}, // nkf: Shift_JIS
        {"News: "
         "\xC2\xE7\xBA\xE5\xC9\xDC\xC3\xCE\xBB\xF6\xC1\xAA\xA1\xA2\xC5\xEA\xC9\xBC\xCE\xA8\xA4\xCF\xB2\xE1\xB5\xEE\xBA"
         "\xC7\xC4\xE3",
         Encoding::EucJp, u"News: 大阪府知事選、投票率は過去最低"}, // nkf: EUC-JP
        {"News: "
         "\xE5\xA4\xA7\xE9\x98\xAA\xE5\xBA\x9C\xE7\x9F\xA5\xE4\xBA\x8B\xE9\x81\xB8\xE3\x80\x81\xE6\x8A\x95\xE7\xA5\xA8"
         "\xE7\x8E\x87\xE3\x81\xAF\xE9\x81\x8E\xE5\x8E\xBB\xE6\x9C\x80\xE4\xBD\x8E",
         Encoding::Utf8, u"News: 大阪府知事選、投票率は過去最低"},              // nkf: UTF-8
        {"Breaking news at 10:00", Encoding::Ascii, u"Breaking news at 10:00"}, // nkf: ASCII
    };
    for (const Case &c : cases) {
        const QByteArray bytes(c.bytes);
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        EXPECT_EQ(JapaneseDecoder::name(JapaneseDecoder::guess(bytes)), JapaneseDecoder::name(c.encoding));
        EXPECT_EQ(JapaneseDecoder::decode(bytes), QStringView(c.text).toString());
    }
}

TEST(JapaneseDecoder, KeepsUtf8AsACandidate)
{
    struct Case {
        QByteArray bytes;
        const char16_t *text;
    } cases[] = {
        // One multi-byte character is enough; nkf calls these two EUC-JP.
        {"\xC2\xA9 2024 Example", u"© 2024 Example"},
        {"caf\xC3\xA9 au lait", u"café au lait"},
        {"Weather: \xE6\x99\xB4", u"Weather: 晴"},
        // A broken byte among many good characters is still UTF-8, read with one replacement.
        {"\xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAE\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\xAF\xFF\xE6\x99\xB4\xE3\x82\x8C"
         "\xE3\x81\xA7\xE3\x81\x99",
         u"今日の天気は\uFFFD晴れです"},
        // A byte-order mark stays, as the UTF-8 decoder keeps it.
        {"\xEF\xBB\xBFok", u"\uFEFFok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        EXPECT_EQ(JapaneseDecoder::guess(c.bytes), Encoding::Utf8);
        EXPECT_EQ(JapaneseDecoder::decode(c.bytes), QStringView(c.text).toString());
    }
}

TEST(JapaneseDecoder, ReadsOddCornersOfTheJapaneseEncodings)
{
    // Half-width katakana switched to by escape, bytes no encoding knows, zero bytes in UTF-16, and
    // nothing at all.
    EXPECT_EQ(JapaneseDecoder::decode("\x1B(I6@6E\x1B(B"), QStringLiteral("ｶﾀｶﾅ"));
    EXPECT_EQ(JapaneseDecoder::decode("\x82\xCD\x82\xA2\xFF", Encoding::ShiftJis), QStringLiteral("はい?"));
    EXPECT_EQ(JapaneseDecoder::decode("\xA4\xCF\xA4", Encoding::EucJp), QStringLiteral("は?"));
    EXPECT_EQ(JapaneseDecoder::decode(utf16(u"News: 晴れ", false)), QStringLiteral("News: 晴れ"));
    EXPECT_EQ(JapaneseDecoder::guess(QByteArray()), Encoding::Ascii);
    EXPECT_EQ(JapaneseDecoder::decode(QByteArray()), QString());
}

// A page of megabytes that declares no charset, its characters of two bytes falling across the
// places where a piece of it ends: read in pieces as the whole, and, once Esc left nobody waiting
// for it, ended with nothing after a piece instead of run on to the end.
TEST(JapaneseDecoder, ReadsALargePageInPiecesAndEndsOnceNobodyWaits)
{
    struct LargePage {
        const char *what;
        QByteArray piece;
        Encoding encoding;
    };
    const LargePage pages[] = {
        {"Shift_JIS", "a\x81y\x91\xAC\x95\xF1\x81z\x91\xE4\x95\x97", Encoding::ShiftJis},
        {"EUC-JP", "ab\xA1\xDA\xC2\xAE\xCA\xF3\xA1\xDB\xC2\xE6\xC9\xF7", Encoding::EucJp},
    };
    constexpr qsizetype kRepeats = 700 * 1000;
    for (const LargePage &page : pages) {
        SCOPED_TRACE(page.what);
        const QByteArray bytes = page.piece.repeated(kRepeats);
        EXPECT_EQ(JapaneseDecoder::guess(bytes), page.encoding);
        EXPECT_TRUE(JapaneseDecoder::decode(bytes) ==
                    JapaneseDecoder::decode(page.piece, page.encoding).repeated(kRepeats));
        const std::atomic<bool> givenUp{true};
        AwaitedWork::setStepFlag(&givenUp);
        EXPECT_TRUE(JapaneseDecoder::decode(bytes).isEmpty());
        AwaitedWork::setStepFlag(nullptr);
    }
}

} // namespace
