#include "platform/RegExp.h"

#include <QHash>

namespace {

// Callers switch one object between a few patterns many times over (a tag scanner asks for four
// patterns per element it scans), and compiling a pattern costs far more than matching it against a
// short text. Compiled patterns are shared copies, so keeping them lets every object reuse them.
QRegularExpression cachedRegex(const QString &pattern, bool ignoreCase)
{
    thread_local QHash<QString, QRegularExpression> cache[2];
    constexpr qsizetype kMaxPatterns = 512;
    QHash<QString, QRegularExpression> &forCase = cache[ignoreCase ? 1 : 0];
    const auto found = forCase.constFind(pattern);
    if (found != forCase.constEnd())
        return *found;
    // Patterns made from page text would grow the cache without end; start over instead.
    if (forCase.size() >= kMaxPatterns)
        forCase.clear();
    QRegularExpression re(RegExp::translatePattern(pattern),
                          ignoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
    forCase.insert(pattern, re);
    return re;
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A subject with a lone surrogate never matches in QRegularExpression; a same-length stand-in keeps
// every position where it was.
QString withoutLoneSurrogates(const QString &text)
{
    // Most subjects hold no surrogate at all, and some are whole pages matched many times over.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && (units[first] & 0xF800) != 0xD800)
        ++first;
    if (first == n)
        return text;
    QString clean = text;
    for (qsizetype i = first; i < n; ++i) {
        const QChar c = clean.at(i);
        if (c.isHighSurrogate() && i + 1 < n && clean.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            clean[i] = QChar(QChar::ReplacementCharacter);
    }
    return clean;
}

int digitAt(const QString &s, qsizetype i)
{
    if (i >= s.size())
        return -1;
    const QChar c = s.at(i);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1;
}

// Captures are taken from the caller's text, not the cleaned copy that was matched.
QString captured(const QString &text, const QRegularExpressionMatch &m, int group)
{
    const qsizetype start = m.capturedStart(group);
    return start < 0 ? QString() : text.mid(start, m.capturedLength(group));
}

QString expandReplacement(const QString &replacement, const QString &subject, const QRegularExpressionMatch &m)
{
    const int groups = m.regularExpression().captureCount();
    QString out;
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        if (c != u'$' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += captured(subject, m, 0);
            ++i;
        } else if (next == u'`') {
            out += subject.left(m.capturedStart(0));
            ++i;
        } else if (next == u'\'') {
            out += subject.mid(m.capturedEnd(0));
            ++i;
        } else {
            const int d1 = digitAt(replacement, i + 1);
            const int d2 = digitAt(replacement, i + 2);
            // Two digits name a group when that group exists; else the first digit alone does.
            if (d1 >= 0 && d2 >= 0 && d1 * 10 + d2 >= 1 && d1 * 10 + d2 <= groups) {
                out += captured(subject, m, d1 * 10 + d2);
                i += 2;
            } else if (d1 >= 1 && d1 <= groups) {
                out += captured(subject, m, d1);
                i += 1;
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace

QString RegExp::translatePattern(const QString &pattern)
{
    QString out;
    out.reserve(pattern.size() + 8);
    bool inClass = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < n) {
            const QChar next = pattern.at(i + 1);
            if (next == u'u' && i + 5 < n && isHex(pattern.at(i + 2)) && isHex(pattern.at(i + 3)) &&
                isHex(pattern.at(i + 4)) && isHex(pattern.at(i + 5))) {
                out += QLatin1String("\\x{") + pattern.mid(i + 2, 4) + QLatin1Char('}');
                i += 5;
            } else {
                out += c;
                out += next;
                ++i;
            }
            continue;
        }
        if (inClass) {
            if (c == u']')
                inClass = false;
            out += c;
            continue;
        }
        if (c == u'[') {
            inClass = true;
            out += c;
            // A "]" right after "[" or "[^" is a literal member of the class.
            if (i + 1 < n && pattern.at(i + 1) == u'^') {
                out += u'^';
                ++i;
            }
            if (i + 1 < n && pattern.at(i + 1) == u']') {
                out += QLatin1String("\\]");
                ++i;
            }
            continue;
        }
        if (c == u'$') {
            out += QLatin1String("\\z");
            continue;
        }
        out += c;
    }
    return out;
}

const QRegularExpression &RegExp::compiled()
{
    if (!m_compiledOnce || m_compiledPattern != Pattern || m_compiledIgnoreCase != IgnoreCase) {
        m_regex = cachedRegex(Pattern, IgnoreCase);
        m_compiledPattern = Pattern;
        m_compiledIgnoreCase = IgnoreCase;
        m_compiledOnce = true;
    }
    return m_regex;
}

bool RegExp::IsValid()
{
    return compiled().isValid();
}

QList<QRegularExpressionMatch> RegExp::matches(const QString &text, qsizetype limit)
{
    const QRegularExpression &re = compiled();
    if (!re.isValid())
        return {};
    const QString subject = withoutLoneSurrogates(text);
    QList<QRegularExpressionMatch> found;
    if (!Global) {
        QRegularExpressionMatch m = re.match(subject);
        if (m.hasMatch())
            found.append(m);
        return found;
    }
    QRegularExpressionMatchIterator it = re.globalMatch(subject);
    while (it.hasNext() && (limit < 0 || found.size() < limit))
        found.append(it.next());
    return found;
}

bool RegExp::Test(const QString &text)
{
    const QRegularExpression &re = compiled();
    return re.isValid() && re.match(withoutLoneSurrogates(text)).hasMatch();
}

QString RegExp::Replace(const QString &text, const QString &replacement)
{
    const QList<QRegularExpressionMatch> found = matches(text);
    if (found.isEmpty())
        return text;
    QString out;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &m : found) {
        out += QStringView(text).mid(copied, m.capturedStart(0) - copied);
        out += expandReplacement(replacement, text, m);
        copied = m.capturedEnd(0);
    }
    out += QStringView(text).mid(copied);
    return out;
}

QList<RegExpMatch> RegExp::Execute(const QString &text)
{
    return Execute(text, -1);
}

QList<RegExpMatch> RegExp::Execute(const QString &text, qsizetype limit)
{
    const QList<QRegularExpressionMatch> found = matches(text, limit);
    QList<RegExpMatch> result;
    // Pages can give tens of thousands of matches; growing the list step by step copies them all.
    result.reserve(found.size());
    for (const QRegularExpressionMatch &m : found) {
        RegExpMatch r;
        r.FirstIndex = int(m.capturedStart(0));
        r.Length = int(m.capturedLength(0));
        r.Value = captured(text, m, 0);
        for (int g = 1; g <= m.regularExpression().captureCount(); ++g)
            r.SubMatches.append(captured(text, m, g));
        result.append(r);
    }
    return result;
}
