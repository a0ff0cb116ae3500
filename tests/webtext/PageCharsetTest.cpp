#include "webtext/PageCharset.h"

#include "platform/AwaitedWork.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A page of megabytes in the charset it declares, its characters of two and three bytes falling
// across the places where a piece of it ends.
struct LargePage {
    const char *what;
    QByteArray piece;
    QString text;
    QByteArray type;
};

const LargePage kLargePages[] = {
    {"Shift_JIS", "a\x81y\x91\xAC\x95\xF1\x81z\x91\xE4\x95\x97", QStringLiteral("a【速報】台風"),
     "text/html; charset=Shift_JIS"},
    {"EUC-JP", "ab\xA1\xDA\xC2\xAE\xCA\xF3\xA1\xDB\xC2\xE6\xC9\xF7", QStringLiteral("ab【速報】台風"),
     "text/html; charset=EUC-JP"},
    {"UTF-8", "a\xE3\x80\x90\xE9\x80\x9F\xE5\xA0\xB1\xE3\x80\x91\xE5\x8F\xB0\xE9\xA2\xA8",
     QStringLiteral("a【速報】台風"), "text/html; charset=UTF-8"},
};

constexpr qsizetype kRepeats = 700 * 1000;

TEST(PageCharset, ReadsALargePageInPiecesAsTheWhole)
{
    for (const LargePage &page : kLargePages) {
        SCOPED_TRACE(page.what);
        const std::optional<QString> read = PageCharset::decode(page.piece.repeated(kRepeats), page.type);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == page.text.repeated(kRepeats));
    }
}

// Esc left nobody waiting for the decoding of a page of megabytes beside the program: it ends with
// nothing after a piece instead of running on to the end.
TEST(PageCharset, ADecodingNobodyWaitsForEndsWithNothing)
{
    const std::atomic<bool> givenUp{true};
    AwaitedWork::setStepFlag(&givenUp);
    for (const LargePage &page : kLargePages) {
        SCOPED_TRACE(page.what);
        EXPECT_FALSE(PageCharset::decode(page.piece.repeated(kRepeats), page.type).has_value());
    }
    AwaitedWork::setStepFlag(nullptr);
}

} // namespace
