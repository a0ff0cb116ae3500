/*
 * Checks how TemplateFill::fill puts numbered groups into a pattern: which dollar references it
 * reads and how many digits it takes, which it leaves as text, and that text it has put in is
 * never read again. The cases are run as a table, and each case carries its pattern in the trace.
 */
#include "plugins/kit/TemplateFill.h"

#include <gtest/gtest.h>

namespace {

// Group i is the text "<i>", so each output shows which number was read, e.g. groups(3) gives
// "<1>", "<2>", "<3>".
QStringList groups(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("<%1>").arg(i);
    return list;
}

TEST(TemplateFill, ReadsEachReferenceOnceFromLeftToRight)
{
    struct Case {
        const char *pattern;
        int groups;
        const char *expected;
    };
    const Case cases[] = {
        {"$1/$2", 2, "<1>/<2>"}, {"$1$1", 1, "<1><1>"}, {"$12", 12, "<12>"}, {"$12", 11, "<1>2"},
        {"$123", 12, "<12>3"},   {"$30", 30, "<30>"},   {"$31", 31, "<3>1"}, {"$0 $05 $", 5, "$0 $05 $"},
        {"$$1", 1, "$<1>"},      {"[$4]", 3, "[$4]"},   {"$1", 0, "$1"},     {"no reference", 3, "no reference"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(TemplateFill::fill(QString::fromLatin1(c.pattern), groups(c.groups)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(TemplateFill, TextPutInIsNeverReadAgain)
{
    // The group "$1" and the "$15" inside the first group stay as they are.
    EXPECT_EQ(TemplateFill::fill(QStringLiteral("$2: $1"), {QStringLiteral("Costs $15 billion"), QStringLiteral("$1")}),
              QStringLiteral("$1: Costs $15 billion"));
    // An empty group puts in nothing.
    EXPECT_EQ(TemplateFill::fill(QStringLiteral("$1-$2"), {QString(), QStringLiteral("x")}), QStringLiteral("-x"));
}

} // namespace
