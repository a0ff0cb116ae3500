#include "platform/RegExp.h"

#include "platform/MatchBudget.h"
#include "platform/PcreScan.h"

#include <QtDebug>

namespace {

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// PCRE2 takes no subject with a lone surrogate in it; a same-length stand-in keeps every position
// where it was.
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
QString captured(const QString &text, const PcreScan &m, int group)
{
    const qsizetype start = m.start(group);
    return start < 0 ? QString() : text.mid(start, m.length(group));
}

void appendCaptured(QString &out, const QString &text, const PcreScan &m, int group)
{
    const qsizetype start = m.start(group);
    if (start >= 0)
        out += QStringView(text).mid(start, m.length(group));
}

// The replacement for the current match, written straight onto the end of `out`.
void appendReplacement(QString &out, const QString &replacement, const QString &subject, const PcreScan &m, int groups)
{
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
            appendCaptured(out, subject, m, 0);
            ++i;
        } else if (next == u'`') {
            out += QStringView(subject).left(m.start(0));
            ++i;
        } else if (next == u'\'') {
            out += QStringView(subject).mid(m.end());
            ++i;
        } else {
            const int d1 = digitAt(replacement, i + 1);
            const int d2 = digitAt(replacement, i + 2);
            // Two digits name a group when that group exists; else the first digit alone does.
            if (d1 >= 0 && d2 >= 0 && d1 * 10 + d2 >= 1 && d1 * 10 + d2 <= groups) {
                appendCaptured(out, subject, m, d1 * 10 + d2);
                i += 2;
            } else if (d1 >= 1 && d1 <= groups) {
                appendCaptured(out, subject, m, d1);
                i += 1;
            } else {
                out += c;
            }
        }
    }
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

RegExp::RegExp() = default;

RegExp::~RegExp() = default;

RegExp::RegExp(const RegExp &other)
    : Pattern(other.Pattern), Global(other.Global), IgnoreCase(other.IgnoreCase), m_compiled(other.m_compiled),
      m_compiledPattern(other.m_compiledPattern), m_compiledIgnoreCase(other.m_compiledIgnoreCase)
{}

RegExp &RegExp::operator=(const RegExp &other)
{
    if (this != &other) {
        Pattern = other.Pattern;
        Global = other.Global;
        IgnoreCase = other.IgnoreCase;
        m_compiled = other.m_compiled;
        m_compiledPattern = other.m_compiledPattern;
        m_compiledIgnoreCase = other.m_compiledIgnoreCase;
    }
    return *this;
}

const PcrePattern &RegExp::compiled()
{
    if (!m_compiled || m_compiledPattern != Pattern || m_compiledIgnoreCase != IgnoreCase) {
        m_compiled = PcrePattern::compile(translatePattern(Pattern), IgnoreCase);
        m_compiledPattern = Pattern;
        m_compiledIgnoreCase = IgnoreCase;
    }
    return *m_compiled;
}

void RegExp::startBudget(qint64 budgetMs)
{
    m_budget = std::make_unique<MatchBudget>(budgetMs);
    m_logged = false;
}

void RegExp::endBudget()
{
    m_budget.reset();
}

bool RegExp::cutShort() const
{
    return m_budget && m_budget->ended() != MatchBudget::End::None;
}

std::unique_ptr<PcreScan> RegExp::scan(const QString &subject)
{
    const PcrePattern &pattern = compiled();
    if (!pattern.isValid() || (m_budget && !m_budget->keepGoing()))
        return nullptr;
    // The call holds the compiled pattern: events run while it works may switch this object to
    // another one.
    return std::make_unique<PcreScan>(pattern, subject, m_budget.get());
}

void RegExp::noteEnd(qsizetype textSize)
{
    if (!m_budget || m_logged || m_budget->ended() != MatchBudget::End::OutOfTime)
        return;
    m_logged = true;
    qWarning().noquote() << "A pattern ran out of time over a text of" << textSize
                         << "characters; what it found so far is kept:" << Pattern;
}

bool RegExp::IsValid()
{
    return compiled().isValid();
}

bool RegExp::Test(const QString &text)
{
    compiled();
    const std::shared_ptr<const PcrePattern> hold = m_compiled;
    const QString subject = withoutLoneSurrogates(text);
    const std::unique_ptr<PcreScan> found = scan(subject);
    const bool matched = found && found->next();
    noteEnd(text.size());
    return matched;
}

QString RegExp::Replace(const QString &text, const QString &replacement)
{
    compiled();
    const std::shared_ptr<const PcrePattern> hold = m_compiled;
    const QString subject = withoutLoneSurrogates(text);
    const std::unique_ptr<PcreScan> found = scan(subject);
    if (!found || !found->next()) {
        noteEnd(text.size());
        return text;
    }
    // One pass: each match is replaced as it is found, so no list of matches is ever held.
    const int groups = hold->captureCount();
    const qsizetype cap = text.size() + kMaxReplaceGrowth;
    QString out;
    qsizetype copied = 0;
    do {
        out += QStringView(text).mid(copied, found->start(0) - copied);
        appendReplacement(out, replacement, text, *found, groups);
        copied = found->end();
        if (out.size() > cap) {
            qWarning().noquote() << "A replace rule grew a text of" << text.size()
                                 << "characters too far; the rest is kept as it was:" << Pattern;
            break;
        }
    } while (Global && found->next());
    out += QStringView(text).mid(copied);
    noteEnd(text.size());
    return out;
}

QList<RegExpMatch> RegExp::Execute(const QString &text)
{
    return Execute(text, -1);
}

QList<RegExpMatch> RegExp::Execute(const QString &text, qsizetype limit)
{
    QList<RegExpMatch> result;
    compiled();
    const std::shared_ptr<const PcrePattern> hold = m_compiled;
    const QString subject = withoutLoneSurrogates(text);
    const std::unique_ptr<PcreScan> found = scan(subject);
    if (!found)
        return result;
    const int groups = hold->captureCount();
    while ((limit < 0 || result.size() < limit) && found->next()) {
        RegExpMatch r;
        r.FirstIndex = int(found->start(0));
        r.Length = int(found->length(0));
        r.Value = captured(text, *found, 0);
        r.SubMatches.reserve(groups);
        for (int g = 1; g <= groups; ++g)
            r.SubMatches.append(captured(text, *found, g));
        result.append(std::move(r));
        if (!Global)
            break;
    }
    noteEnd(text.size());
    return result;
}
