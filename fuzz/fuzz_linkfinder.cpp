// Runs the link finder over fuzzer text, as plain text or as a stretch of HTML, and for plain
// text compares the mail marks with the plain pattern test.

#include "FuzzInput.h"
#include "LiteralMail.h"
#include "webtext/LinkFinder.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool html = data[0] & 1;
    const QString text = fuzzText(data + 1, size - 1, data[0]);
    LinkFinder finder;
    const QString out = finder.FindReplace_Link(text, html);
    if (!html && size <= 4096) {
        RegExp web;
        web.Pattern = "((s?https?|ftp):/{2,}[-_.!~*'a-zA-Z0-9;/?:@&=+$,%#]+)";
        web.Global = true;
        web.IgnoreCase = true;
        QString expected = web.Replace(text, QString::fromUtf16(u"&_rr;\u3008$1\u3009&_rr;"));
        web.Pattern = "(file:/{2,}[^,;*?\"<>| \\r\\n\\t]+)";
        expected = literal::markMail(web.Replace(expected, QString::fromUtf16(u"&_rr;\u3008$1\u3009&_rr;")));
        if (out != expected) {
            std::fprintf(stderr, "link finder differs from the plain mail step\n");
            std::abort();
        }
    }
    return 0;
}
