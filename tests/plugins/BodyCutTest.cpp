#include "plugins/kit/BodyCut.h"

#include <gtest/gtest.h>

namespace {

// A cut of tens of megabytes is copied a piece at a time, asking between pieces whether to go on:
// a stop during the copy (Esc, or the page's time spent) is heard, and the cut keeps what was copied
// before it (which a stopped caller gives up).
TEST(BodyCut, ACopyOfMillionsOfCharactersHearsAStop)
{
    const QString page = QStringLiteral("<b>") + QString(3 * 1000 * 1000, QLatin1Char('x')) + QStringLiteral("</b>");
    const struct {
        const char *what;
        QList<BodyCut::Pair> pairs;
    } cases[] = {
        {"no pair", {}},
        {"one pair", {{QStringLiteral("<b>"), QStringLiteral("</b>")}}},
        {"two pairs", {{QStringLiteral("<b>"), QStringLiteral("</b>")}, {QStringLiteral("<i>"), QString()}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int asked = 0;
        const QString cut =
            BodyCut::cut(page, c.pairs, BodyCut::NoPairs::LineEndFirst, [&asked] { return ++asked < 3; });
        EXPECT_EQ(asked, 3);
        // Let go on, the same cut is whole, and begins with what the stopped one kept.
        const QString whole = BodyCut::cut(page, c.pairs, BodyCut::NoPairs::LineEndFirst, [] { return true; });
        EXPECT_EQ(whole.size(), c.pairs.isEmpty() ? page.size() + 2 : 3 * 1000 * 1000 + 2);
        EXPECT_TRUE(whole.startsWith(QStringLiteral("\r\nx")) || whole.startsWith(QStringLiteral("\r\n<b>")));
        EXPECT_LT(cut.size(), whole.size());
        EXPECT_TRUE(whole.startsWith(cut)) << cut.size();
    }
}

} // namespace
