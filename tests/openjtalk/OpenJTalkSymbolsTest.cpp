#include "support/ShippedTable.h"

#include <gtest/gtest.h>

namespace {

// The symbols Open JTalk reads by itself are what open_jtalk reads now: the script asks it about
// every symbol of the BMP, a minute's work on a busy machine.
TEST(OpenJTalkSymbols, AreWhatOpenJTalkReads)
{
    const ShippedTable table{"make_openjtalk_symbols.py",
                             "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice",
                             "openjtalk-symbols.txt"};
    QString missing;
    EXPECT_EQ(table.differs(&missing), QString());
    if (!missing.isEmpty())
        GTEST_SKIP() << qPrintable(missing) << " is not installed";
}

} // namespace
