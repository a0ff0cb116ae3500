#include "menu/TypedUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedUrl, AnAddressWithoutSchemeIsCompleted)
{
    const QList<QPair<QString, QString>> cases{
        {"news.example", "http://news.example/"},
        {"news.example:8080", "http://news.example:8080/"},
        {"news.example/world", "http://news.example/world/"},
        {"news.example/a.html", "http://news.example/a.html"},
        {"news.example/", "http://news.example/"},
        {"news.example/list?page=2", "http://news.example/list?page=2"},
        {"news.example/doc#part", "http://news.example/doc#part"},
        {"HTTPS://news.example/a", "HTTPS://news.example/a"},
        {"shttp://news.example", "shttp://news.example"},
        {"ftp://files.example/pub", "ftp://files.example/pub"},
        // Any other scheme stays as typed, to be refused: never made a host of "http://".
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"mailto:a@news.example", "mailto:a@news.example"},
        {"javascript:alert(1)", "javascript:alert(1)"},
    };
    for (const auto &[typed, url] : cases)
        EXPECT_EQ(TypedUrl::complete(typed), url) << typed.toStdString();
}

TEST(TypedUrl, BlanksAndControlCharactersMakeNoAddress)
{
    EXPECT_TRUE(TypedUrl::isUsable(QStringLiteral("http://news.example/%20a")));
    for (const QString &bad : {QStringLiteral("news.example/a b"), QStringLiteral("news.example/\ta"),
                               QStringLiteral("news.example/a\r\nHost: evil"), QStringLiteral("news\x7f.example"),
                               QStringLiteral("news.example/　")})
        EXPECT_FALSE(TypedUrl::isUsable(bad)) << bad.toStdString();
}

TEST(TypedUrl, TheSearchTextIsPercentEncodedFromItsCodePageBytes)
{
    const QList<QPair<QString, QString>> cases{
        {"a b&c", "a+b%26c"},
        {"東京", "%93%8C%8B%9E"},
        {"#%+=?/", "%23%25%2B%3D%3F%2F"},
        {"Az09-._~", "Az09-._~"},
        {"", ""},
        // A character the code page cannot hold is sent as its substitute, "?".
        {"é", "%3F"},
    };
    for (const auto &[text, query] : cases)
        EXPECT_EQ(TypedUrl::encodeQuery(text), query) << text.toStdString();
    EXPECT_EQ(TypedUrl::searchUrl(QStringLiteral("search.example"), QStringLiteral("a b&c")),
              QStringLiteral("http://search.example/search?num=10&hl=ja&ie=sjis&q=a+b%26c"));
}

} // namespace
