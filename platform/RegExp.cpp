#include "platform/RegExp.h"

#include <cstring>
#include <vector>

#include "platform/MatchBudget.h"
#include "platform/PcrePattern.h"
#include "platform/PcreScan.h"
#include "platform/WorkStop.h"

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
    // Four units at a time: a long text is looked through for every pattern matched on it. A lane
    // of x is zero where the unit is a surrogate.
    qsizetype first = 0;
    for (; first + 4 <= n; first += 4) {
        quint64 word;
        std::memcpy(&word, units + first, sizeof word);
        const quint64 x = (word & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
        if ((x - 0x0001000100010001ULL) & ~x & 0x8000800080008000ULL)
            break;
    }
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

// What copying the current match keeps, in the units MatchBudget::keep counts: each group's text
// with its string, and for the match itself the list holding them. A group that took no part is a
// place in the list only.
qsizetype keptUnits(const PcreScan &m, int groups)
{
    constexpr qsizetype kPlaceUnits = sizeof(QString) / sizeof(char16_t);
    qsizetype units = MatchBudget::kStringUnits;
    for (int g = 0; g <= groups; ++g) {
        const qsizetype length = m.length(g);
        units += length > 0 ? length + MatchBudget::kStringUnits : kPlaceUnits;
    }
    return units;
}

// A replacement is written onto the end of `out`, which together with the text still to come may
// not grow past `cap`: one replacement that copies the text thousands of times over ($', $`, $1)
// stops there, not after gigabytes, and what follows keeps its room. Millions of matches each add a
// few characters: they are copied into room made ahead, and `out` is given its length at the end.
class Expansion
{
public:
    Expansion(QString &out, qsizetype cap, MatchBudget *budget) : m_out(out), m_cap(cap), m_budget(budget) {}
    ~Expansion() { m_out.truncate(m_size); }

    // True once the cap is reached or the budget ended.
    bool full() const { return m_full; }
    bool atCap() const { return m_atCap; }
    qsizetype size() const { return m_size; }
    QStringView written() const { return QStringView(m_out).left(m_size); }

    // Text between matches, kept as it was: it makes the result no longer than the text.
    void keep(QStringView piece)
    {
        put(piece);
        count(piece.size());
    }
    // How much of the text follows the current match.
    void setRest(qsizetype rest) { m_rest = rest; }

    void append(QStringView piece)
    {
        if (m_full)
            return;
        const qsizetype room = m_cap - m_rest - m_size;
        if (piece.size() > room) {
            QStringView fits = piece.left(qMax<qsizetype>(room, 0));
            // Never half a surrogate pair.
            if (!fits.isEmpty() && fits.back().isHighSurrogate())
                fits.chop(1);
            put(fits);
            m_full = true;
            m_atCap = true;
            return;
        }
        put(piece);
        count(piece.size());
    }

private:
    void put(QStringView piece)
    {
        const qsizetype n = piece.size();
        if (m_size + n > m_room) {
            m_room = qMax(m_size + n, qMax<qsizetype>(2 * m_room, 64));
            m_out.resize(m_room);
        }
        std::memcpy(m_out.data() + m_size, piece.data(), size_t(n) * sizeof(QChar));
        m_size += n;
    }
    // A long to-text is work of its own: it counts against the page's budget.
    void count(qsizetype copied)
    {
        m_copied += copied + 1;
        if (m_budget && m_copied >= kCheckEvery) {
            m_copied = 0;
            if (!m_budget->keepGoing())
                m_full = true;
        }
    }

    static constexpr qsizetype kCheckEvery = 64 * 1024;

    QString &m_out;
    const qsizetype m_cap;
    MatchBudget *m_budget;
    qsizetype m_size = 0;
    qsizetype m_room = 0;
    qsizetype m_rest = 0;
    qsizetype m_copied = 0;
    bool m_full = false;
    bool m_atCap = false;
};

void appendCaptured(Expansion &out, const QString &text, const PcreScan &m, int group)
{
    const qsizetype start = m.start(group);
    if (start >= 0)
        out.append(QStringView(text).mid(start, m.length(group)));
}

// A replacement read once for all the matches it is written for: runs of its own text, and the
// groups, the text before and the text after the match it names.
struct Piece {
    enum class Kind { Text, Group, Before, After } kind = Kind::Text;
    qsizetype from = 0;
    qsizetype length = 0;
    int group = 0;
};

std::vector<Piece> planOf(const QString &replacement, int groups)
{
    std::vector<Piece> plan;
    const qsizetype n = replacement.size();
    qsizetype plain = 0; // start of the run of plain characters not yet written
    const auto flush = [&](qsizetype to) {
        if (to > plain)
            plan.push_back(Piece{Piece::Kind::Text, plain, to - plain, 0});
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (replacement.at(i) != u'$' || i + 1 >= n)
            continue;
        const QChar next = replacement.at(i + 1);
        qsizetype used = 0;
        if (next == u'$') {
            flush(i);
            plan.push_back(Piece{Piece::Kind::Text, i, 1, 0});
            used = 1;
        } else if (next == u'&') {
            flush(i);
            plan.push_back(Piece{Piece::Kind::Group, 0, 0, 0});
            used = 1;
        } else if (next == u'`') {
            flush(i);
            plan.push_back(Piece{Piece::Kind::Before, 0, 0, 0});
            used = 1;
        } else if (next == u'\'') {
            flush(i);
            plan.push_back(Piece{Piece::Kind::After, 0, 0, 0});
            used = 1;
        } else {
            const int d1 = digitAt(replacement, i + 1);
            const int d2 = digitAt(replacement, i + 2);
            // Two digits name a group when that group exists; else the first digit alone does.
            if (d1 >= 0 && d2 >= 0 && d1 * 10 + d2 >= 1 && d1 * 10 + d2 <= groups) {
                flush(i);
                plan.push_back(Piece{Piece::Kind::Group, 0, 0, d1 * 10 + d2});
                used = 2;
            } else if (d1 >= 1 && d1 <= groups) {
                flush(i);
                plan.push_back(Piece{Piece::Kind::Group, 0, 0, d1});
                used = 1;
            } else {
                continue;
            }
        }
        i += used;
        plain = i + 1;
    }
    flush(n);
    return plan;
}

// The replacement for the current match.
void appendReplacement(Expansion &out, const std::vector<Piece> &plan, const QString &replacement,
                       const QString &subject, const PcreScan &m)
{
    for (const Piece &piece : plan) {
        if (out.full())
            return;
        switch (piece.kind) {
        case Piece::Kind::Text:
            out.append(QStringView(replacement).mid(piece.from, piece.length));
            break;
        case Piece::Kind::Group:
            appendCaptured(out, subject, m, piece.group);
            break;
        case Piece::Kind::Before:
            out.append(QStringView(subject).left(m.start(0)));
            break;
        case Piece::Kind::After:
            out.append(QStringView(subject).mid(m.end()));
            break;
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

void RegExp::setBudget(MatchBudget *budget)
{
    m_ownBudget.reset();
    m_budget = budget;
    m_lastClean = QString();
}

QString RegExp::cleanSubject(const QString &text)
{
    // A chain of rules over one page hands each the text the one before left, often unchanged: held
    // here, it cannot change under the same characters, and is not looked through again.
    if (m_budget && text.constData() == m_lastClean.constData() && text.size() == m_lastClean.size())
        return text;
    QString clean = withoutLoneSurrogates(text);
    if (m_budget && clean.constData() == text.constData())
        m_lastClean = text;
    return clean;
}

void RegExp::startBudget(qint64 budgetMs)
{
    m_ownBudget = std::make_unique<MatchBudget>(budgetMs);
    m_budget = m_ownBudget.get();
    m_lastClean = QString();
}

void RegExp::endBudget()
{
    setBudget(nullptr);
}

bool RegExp::cutShort() const
{
    const MatchBudget *b = budget();
    return b && b->ended() != MatchBudget::End::None;
}

MatchBudget *RegExp::budget() const
{
    return m_budget ? m_budget : WorkStop::budget();
}

std::unique_ptr<PcreScan> RegExp::scan(const QString &subject, qsizetype wanted)
{
    MatchBudget *b = budget();
    if (!compiled().isValid() || (b && !b->keepGoing()))
        return nullptr;
    // The scan holds the compiled pattern: events run while it works may switch this object to
    // another one.
    return std::make_unique<PcreScan>(m_compiled, subject, b, wanted);
}

void RegExp::noteEnd(const PcreScan *scan, qsizetype textSize)
{
    if (MatchBudget *b = budget(); b && scan && scan->limitHit())
        b->noteLimit(Pattern, textSize, "reached the engine's limits");
}

bool RegExp::IsValid()
{
    return compiled().isValid();
}

bool RegExp::Test(const QString &text)
{
    compiled();
    const std::shared_ptr<const PcrePattern> hold = m_compiled;
    const QString subject = cleanSubject(text);
    const std::unique_ptr<PcreScan> found = scan(subject, 1);
    const bool matched = found && found->next();
    noteEnd(found.get(), text.size());
    return matched;
}

QString RegExp::Replace(const QString &text, const QString &replacement)
{
    compiled();
    const std::shared_ptr<const PcrePattern> hold = m_compiled;
    const QString subject = cleanSubject(text);
    const std::unique_ptr<PcreScan> found = scan(subject, Global ? -1 : 1);
    if (!found || !found->next()) {
        noteEnd(found.get(), text.size());
        return text;
    }
    // One pass: each match is replaced as it is found, so no list of matches is ever held.
    const int groups = hold->captureCount();
    const std::vector<Piece> plan = planOf(replacement, groups);
    MatchBudget *b = budget();
    qsizetype cap = text.size() + kMaxReplaceGrowth;
    if (b && b->textCap() >= 0)
        cap = qMin(cap, qMax(text.size(), b->textCap()));
    QString out;
    qsizetype copied = 0;
    bool unchanged = false;
    {
        Expansion expansion(out, cap, b);
        do {
            expansion.keep(QStringView(text).mid(copied, found->start(0) - copied));
            copied = found->end();
            expansion.setRest(text.size() - copied);
            appendReplacement(expansion, plan, replacement, text, *found);
        } while (!expansion.full() && Global && found->next());
        if (expansion.atCap()) {
            if (b)
                b->noteLimit(Pattern, text.size(), "grew its text past the bound");
            else
                qWarning().noquote() << "A replace rule grew a text of" << text.size()
                                     << "characters past the bound; the rest is kept as it was:" << Pattern;
        }
        // A replacement that changed nothing (a text already at its growth bound) hands back the
        // text itself, not a copy of it.
        unchanged = expansion.size() == copied && expansion.written() == QStringView(text).left(copied);
    }
    noteEnd(found.get(), text.size());
    if (unchanged)
        return text;
    // The rest as it was, whether the text ran out of matches, the result out of room or the page
    // out of time.
    out += QStringView(text).mid(copied);
    return out;
}

qsizetype RegExp::forEach(const QString &text, const std::function<bool(QStringView, QStringView)> &each)
{
    compiled();
    const std::shared_ptr<const PcrePattern> hold = m_compiled;
    const QString subject = cleanSubject(text);
    const std::unique_ptr<PcreScan> found = scan(subject, -1);
    qsizetype copied = 0;
    while (found && found->next()) {
        const QStringView all(text);
        const bool goOn = each(all.mid(copied, found->start(0) - copied), all.mid(found->start(0), found->length(0)));
        copied = found->end();
        if (!goOn)
            break;
    }
    noteEnd(found.get(), text.size());
    return copied;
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
    const QString subject = cleanSubject(text);
    const std::unique_ptr<PcreScan> found = scan(subject, Global ? limit : qMin<qsizetype>(qAbs(limit), 1));
    if (!found)
        return result;
    const int groups = hold->captureCount();
    MatchBudget *b = budget();
    if (b)
        b->capFrom(text.size());
    while ((limit < 0 || result.size() < limit) && found->next()) {
        // A batch of matches found ahead is copied under the page's budget too: keys and time are
        // heard between two matches, and what is copied counts before it is copied.
        if (b && (!b->keepGoing() || !b->keep(keptUnits(*found, groups), MatchBudget::kRoomForItems)))
            break;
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
    noteEnd(found.get(), text.size());
    return result;
}
