#include "webtext/ControlChars.h"

#include "platform/ScanPace.h"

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
    // A line of megabytes is made under the page's budget: what the work does not come to is left out.
    ScanPace pace;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i % ScanPace::kUnits == 0 && !pace.step(ScanPace::kUnits))
            break;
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
    // Looked through and copied a block at a time, asking the budget of the page's work: once that
    // ends, what was not come to is left out (a text with nothing to drop so far stays whole).
    ScanPace pace;
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < n; ++at) {
        if (at % ScanPace::kUnits == 0 && !pace.step(ScanPace::kUnits))
            return out.isNull() ? text : out;
        if (!drops(all[at]))
            continue;
        if (out.isNull())
            out.reserve(n);
        if (!pace.copy(out, all.mid(copied, at - copied)))
            return out;
        copied = at + 1;
    }
    if (out.isNull())
        return text;
    pace.copy(out, all.mid(copied));
    return out;
}

} // namespace ControlChars
