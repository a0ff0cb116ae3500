#include "webtext/ControlChars.h"

#include <algorithm>

namespace {

bool isBreak(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

bool isLineOrTab(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

namespace ControlChars {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString oneLine(const QString &text)
{
    // Most texts hold none: they go back as they came, without a copy.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return isControl(c.unicode()) || isBreak(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (isBreak(c))
            out.append(u' ');
        else if (!isControl(c))
            out.append(QChar(c));
    }
    return out;
}

QString withoutControls(const QString &text)
{
    const auto drops = [](QChar c) { return isControl(c.unicode()) && !isLineOrTab(c.unicode()); };
    if (std::none_of(text.cbegin(), text.cend(), drops))
        return text;
    QString out = text;
    out.removeIf(drops);
    return out;
}

} // namespace ControlChars
