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

} // namespace
