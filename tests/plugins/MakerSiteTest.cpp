#include "plugins/kit/MakerSite.h"

#include <gtest/gtest.h>

namespace {

// Only a real http(s) host counts as the maker's site; the rest mean "no site".
TEST(MakerSite, BaseAddressesThatCountAndThoseThatDoNot)
{
    struct Case {
        const char *address;
        const char *base;
    };
    const Case cases[] = {
        {"https://www.tolvane.jp/", "https://www.tolvane.jp/"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"  https://www.tolvane.jp/soft/ ", "https://www.tolvane.jp/soft/"},
        {"", ""},
        {"https://tidewell.example/", ""},
        {"https://www.example.com/", ""},
        {"http://site.invalid/", ""},
        {"ftp://www.tolvane.jp/", ""},
        {"file:///etc/", ""},
        {"www.tolvane.jp/", ""},
        {"https://www.tolvane.jp/?q=1", ""},
        {"https://user:secret@www.tolvane.jp/", ""},
    };
    for (const Case &c : cases) {
        MakerSite::setBaseAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(MakerSite::baseAddress(), QString::fromUtf8(c.base)) << c.address;
        EXPECT_EQ(MakerSite::isConfigured(), *c.base != 0) << c.address;
    }
    MakerSite::setBaseAddress(QStringLiteral("https://www.tolvane.jp"));
    EXPECT_EQ(MakerSite::homePage(), QStringLiteral("https://www.tolvane.jp/tolvane/"));
    EXPECT_EQ(MakerSite::address(QStringLiteral("tolvane/qa.txt")),
              QStringLiteral("https://www.tolvane.jp/tolvane/qa.txt"));
    MakerSite::setBaseAddress(QString());
    EXPECT_EQ(MakerSite::homePage(), QString());
    EXPECT_EQ(MakerSite::address(QStringLiteral("tolvane/qa.txt")), QString());
    MakerSite::resetBaseAddress();
}

// A whole-program run under test reaches its loopback site through the environment; any other
// host there, or the same setting outside a test, leaves the built-in site in force.
TEST(MakerSite, OnlyALoopbackSiteUnderTestReplacesTheBuiltInOne)
{
    MakerSite::resetBaseAddress();
    const QString builtIn = MakerSite::baseAddress();
    struct Case {
        bool underTest;
        const char *address;
        const char *base; // nullptr: the built-in one
    };
    const Case cases[] = {
        {true, "http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {true, "http://localhost:8080/notices/", "http://localhost:8080/notices/"},
        {true, "http://www.tolvane.jp/", nullptr},
        {true, "http://127.0.0.1.evil.jp/", nullptr},
        {true, "", nullptr},
        {false, "http://127.0.0.1:8080/", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        if (c.underTest)
            qputenv("TOLVANE_UNDER_TEST", "1");
        else
            qunsetenv("TOLVANE_UNDER_TEST");
        qputenv("TOLVANE_MAKER_SITE_UNDER_TEST", c.address);
        EXPECT_EQ(MakerSite::baseAddress(), c.base ? QString::fromUtf8(c.base) : builtIn);
        // What a test sets in the process itself still wins.
        MakerSite::setBaseAddress(QString());
        EXPECT_EQ(MakerSite::baseAddress(), QString());
        MakerSite::resetBaseAddress();
    }
    qputenv("TOLVANE_UNDER_TEST", "1");
    qunsetenv("TOLVANE_MAKER_SITE_UNDER_TEST");
}

} // namespace
