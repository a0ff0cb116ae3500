#include "speech/ReadingRewriter.h"

#include "speech/CharacterClass.h"
#include "speech/NumberReading.h"
#include "speech/ReadingTables.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace {

// A selector, joiner or other format character: once emoji are named it only splits what it stands
// in, so "2\uFE0F0\uFE0F" would be read digit by digit.
bool drawnAsNothing(char32_t c)
{
    return CharacterClass::kindOf(c) == CharacterClass::Kind::Invisible;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

constexpr char16_t kRightQuote = 0x2019;

// The apostrophe as typed, or as typeset (’).
bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(kRightQuote);
}

bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

QChar at(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

// Letters, digits, kana and kanji: what a range mark stands between when it means から.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QChar(0x30FC) || c.isSurrogate();
}

bool isKanaOrKanji(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || c.isSurrogate();
}

// The ASCII letters a Latin letter with accents or a stroke is (é e, Ü U, Ł L, ß ss), or nothing.
QString latinBase(QChar c)
{
    const char16_t u = c.unicode();
    // Latin-1, Latin Extended-A and -B, and Latin Extended Additional (ệ of Việt).
    if (u < 0xC0 || (u > 0x24F && u < 0x1E00) || u > 0x1EFF || u == 0xD7 || u == 0xF7)
        return {};
    static const QHash<char16_t, QString> unjoined = {
        {u'Ł', QStringLiteral("L")},  {u'ł', QStringLiteral("l")},  {u'Ø', QStringLiteral("O")},
        {u'ø', QStringLiteral("o")},  {u'Đ', QStringLiteral("D")},  {u'đ', QStringLiteral("d")},
        {u'ß', QStringLiteral("ss")}, {u'Æ', QStringLiteral("AE")}, {u'æ', QStringLiteral("ae")},
        {u'Œ', QStringLiteral("OE")}, {u'œ', QStringLiteral("oe")}, {u'ı', QStringLiteral("i")},
    };
    if (const auto found = unjoined.constFind(u); found != unjoined.constEnd())
        return *found;
    const QString parts = QString(c).normalized(QString::NormalizationForm_D);
    if (parts.size() < 2 || !isAsciiLetter(parts.front()))
        return {};
    for (qsizetype k = 1; k < parts.size(); ++k) {
        if (!CharacterClass::isMark(parts.at(k).unicode()))
            return {};
    }
    return parts.left(1);
}

// Where a Latin word with an accented letter or an accent in it starts at `pos` (Pokémon, Straße,
// a combining accent after its letter) ends, with its plain letters in `plain`; `pos` for a word
// of plain letters, a letter alone, or none.
qsizetype accentedWordEnd(QStringView text, qsizetype pos, QString *plain)
{
    bool accented = false;
    qsizetype i = pos;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (isAsciiLetter(c)) {
            *plain += c;
        } else if (const QString base = latinBase(c); !base.isEmpty()) {
            *plain += base;
            accented = true;
        } else if (i > pos && CharacterClass::isMark(c.unicode())) {
            accented = true;
        } else {
            break;
        }
        ++i;
    }
    return accented && plain->size() > 1 ? i : pos;
}

// The runs of digits from `*pos` on, parted by `separator` and nothing else; `*pos` gets where they end.
QList<QStringView> digitGroups(QStringView text, QChar separator, qsizetype *pos)
{
    QList<QStringView> groups;
    qsizetype &i = *pos;
    while (true) {
        const qsizetype start = i;
        while (isAsciiDigit(at(text, i)))
            ++i;
        groups.append(text.mid(start, i - start));
        if (at(text, i) != separator || !isAsciiDigit(at(text, i + 1)))
            break;
        ++i;
    }
    return groups;
}

// Digits without the zeros in front (05 is 5).
QString withoutLeadingZeros(QStringView digits)
{
    QString out = digits.toString();
    while (out.size() > 1 && out.startsWith(QLatin1Char('0')))
        out.remove(0, 1);
    return out;
}

} // namespace

ReadingRewriter::ReadingRewriter(const ReadingTables &tables, Voice voice, WordReading word)
    : m_tables(tables), m_voice(voice), m_word(std::move(word))
{}

bool ReadingRewriter::isMinusSign(QStringView text, qsizetype i)
{
    static const QString signs = QStringLiteral("-\u2212\uFF0D\u25B2\u25B3");
    const QChar prev = at(text, i - 1);
    const bool afterWord = prev.isDigit() || isAsciiLetter(prev) ||
                           (prev.unicode() >= 0xFF21 && prev.unicode() <= 0xFF5A && prev.isLetter());
    return signs.contains(at(text, i)) && at(text, i + 1).isDigit() && !afterWord && !isRangeDash(text, i);
}

bool ReadingRewriter::isRangeDash(QStringView text, qsizetype i)
{
    static const QString dashes = QStringLiteral("-\u2212\uFF0D\u2010\u2011\u2012\u2013\u2014\u2015");
    if (!dashes.contains(at(text, i)) || !at(text, i + 1).isDigit())
        return false;
    // Two times (10:00-18:00).
    const auto timeEndsAt = [&](qsizetype end) {
        return at(text, end - 3) == QLatin1Char(':') && at(text, end - 1).isDigit() && at(text, end - 2).isDigit() &&
               at(text, end - 4).isDigit();
    };
    qsizetype next = i + 1;
    while (at(text, next).isDigit() && next - i <= 2)
        ++next;
    if (timeEndsAt(i) && at(text, next) == QLatin1Char(':') && timeEndsAt(next + 3) && !at(text, next + 3).isDigit())
        return true;
    // The counter or unit after the first number, "時" of 12時-15時: a short run of neither digits nor
    // spaces with a digit before it.
    qsizetype start = i;
    while (start > 0 && i - start < 6 && !text.at(start - 1).isDigit() && !text.at(start - 1).isSpace() &&
           !dashes.contains(text.at(start - 1)))
        --start;
    if (start == i || !at(text, start - 1).isDigit())
        return false;
    qsizetype end = i + 1;
    while (at(text, end).isDigit() || (at(text, end) == QLatin1Char('.') && at(text, end + 1).isDigit()))
        ++end;
    return text.mid(end).startsWith(text.mid(start, i - start));
}

QString ReadingRewriter::clean(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (!QChar::isNonCharacter(code) && !drawnAsNothing(code)) {
                out += c;
                out += text.at(i + 1);
            }
            ++i;
        } else if (c.isSurrogate() || c.isNonCharacter()) {
            continue;
        } else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator) {
            out += QLatin1Char(' ');
        } else if (drawnAsNothing(c.unicode())) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

ReadingRewriter::Number ReadingRewriter::readNumber(QStringView text, qsizetype pos) const
{
    Number n;
    QString reading;
    bool single = true;
    qsizetype i = pos;
    while (isAsciiDigit(at(text, i))) {
        QString digits;
        while (true) {
            while (isAsciiDigit(at(text, i)))
                digits += text.at(i++);
            // A comma between groups of three digits is not read (1,500).
            if (at(text, i) == QLatin1Char(',') && isAsciiDigit(at(text, i + 1)) && isAsciiDigit(at(text, i + 2)) &&
                isAsciiDigit(at(text, i + 3)) && !isAsciiDigit(at(text, i + 4)))
                ++i;
            else
                break;
        }
        QString fraction;
        if (at(text, i) == QLatin1Char('.') && isAsciiDigit(at(text, i + 1))) {
            ++i;
            while (isAsciiDigit(at(text, i)))
                fraction += text.at(i++);
        }
        const bool leadingZero = digits.size() > 1 && digits.startsWith(QLatin1Char('0'));
        if (leadingZero && fraction.isEmpty()) {
            // An area code or a serial number: said digit by digit, and no units after it.
            n.reading = reading + NumberReading::digitByDigit(digits);
            n.end = i;
            return n;
        }
        QString part = fraction.isEmpty() ? NumberReading::integer(digits) : NumberReading::decimal(digits, fraction);
        if (!fraction.isEmpty())
            n.isDecimal = true;
        const ReadingTables::Counter *unit = m_tables.unit(at(text, i));
        if (unit && digits.size() <= NumberReading::MaxGroupedDigits) {
            QString whole = digits;
            while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
                whole.remove(0, 1);
            part = ReadingTables::withCounter(*unit, part, fraction.isEmpty() ? whole : QString());
            ++i;
            single = false;
            reading += part;
            n.isDecimal = false;
            continue;
        }
        reading += part;
        if (single && fraction.isEmpty()) {
            n.whole = digits;
            while (n.whole.size() > 1 && n.whole.startsWith(QLatin1Char('0')))
                n.whole.remove(0, 1);
        }
        break;
    }
    n.reading = reading;
    n.end = i;
    return n;
}

QString ReadingRewriter::withNamedCounter(const QString &counter, const Number &n) const
{
    qsizetype length = 0;
    const ReadingTables::Counter *c = m_tables.counterAt(counter, 0, &length);
    if (!c || length != counter.size())
        return n.reading;
    return ReadingTables::withCounter(*c, n.reading, n.whole);
}

qsizetype ReadingRewriter::time(QStringView text, qsizetype pos, QString *out) const
{
    qsizetype i = pos;
    while (isAsciiDigit(at(text, i)) && i - pos < 3)
        ++i;
    const qsizetype hourDigits = i - pos;
    auto twoDigitsAt = [&](qsizetype k) {
        return at(text, k) == QLatin1Char(':') && isAsciiDigit(at(text, k + 1)) && isAsciiDigit(at(text, k + 2)) &&
               at(text, k + 1) < QLatin1Char('6');
    };
    if (hourDigits < 1 || hourDigits > 2 || !twoDigitsAt(i))
        return -1;
    const bool withSeconds = twoDigitsAt(i + 3);
    const qsizetype end = withSeconds ? i + 6 : i + 3;
    if (isAsciiDigit(at(text, end)) || at(text, end) == QLatin1Char(':'))
        return -1;
    if (m_voice == Voice::OpenJTalk) {
        // Open JTalk reads 21時30分 well and 21:30 as two numbers.
        *out += withoutLeadingZeros(text.mid(pos, hourDigits)) + QStringLiteral("時");
        const auto part = [&](qsizetype from, const QString &counter) {
            const QString n = withoutLeadingZeros(text.mid(from, 2));
            if (n != QLatin1String("0"))
                *out += n + counter;
        };
        part(i + 1, QStringLiteral("分"));
        if (withSeconds)
            part(i + 4, QStringLiteral("秒"));
        return end;
    }
    const auto part = [&](qsizetype from, qsizetype size, const QString &counter, bool sayZero) {
        Number n;
        n.whole = text.mid(from, size).toString();
        while (n.whole.size() > 1 && n.whole.startsWith(QLatin1Char('0')))
            n.whole.remove(0, 1);
        if (n.whole == QLatin1String("0") && !sayZero)
            return QString();
        n.reading = NumberReading::integer(n.whole);
        return withNamedCounter(counter, n);
    };
    *out += part(pos, hourDigits, QStringLiteral("時"), true);
    *out += part(i + 1, 2, QStringLiteral("分"), false);
    if (withSeconds)
        *out += part(i + 4, 2, QStringLiteral("秒"), false);
    return end;
}

qsizetype ReadingRewriter::joinedNumbers(QStringView text, qsizetype pos, QString *out) const
{
    qsizetype i = pos;
    QList<QStringView> groups = digitGroups(text, QLatin1Char('-'), &i);
    // A telephone number with its exchange in brackets (03(1234)5678).
    if (groups.size() == 1 && groups.first().startsWith(QLatin1Char('0')) && at(text, i) == QLatin1Char('(')) {
        qsizetype k = i + 1;
        const QList<QStringView> exchange = digitGroups(text, QLatin1Char('-'), &k);
        qsizetype end = k + 1;
        const QList<QStringView> line = digitGroups(text, QLatin1Char('-'), &end);
        if (exchange.size() == 1 && !exchange.first().isEmpty() && at(text, k) == QLatin1Char(')') &&
            line.size() == 1 && !line.first().isEmpty()) {
            groups = {groups.first(), exchange.first(), line.first()};
            i = end;
        }
    }
    // A postal code (100-0001) is said digit by digit, as a telephone number is.
    const bool postalCode = groups.size() == 2 && groups.at(0).size() == 3 && groups.at(1).size() == 4;
    // A telephone number (03-1234-5678) is said digit by digit, an address (1-2-3) number by number.
    const bool telephone = postalCode || groups.first().startsWith(QLatin1Char('0'));
    if (m_voice == Voice::OpenJTalk) {
        // Open JTalk says digit by digit every number a hyphen joins (2024-25 ニーゼロニーヨン): it is
        // given a telephone number as written, other numbers apart, as espeak-ng says them.
        if (groups.size() < 2)
            return -1;
        if (telephone) {
            *out += text.mid(pos, i - pos);
            return i;
        }
        for (qsizetype g = 0; g < groups.size(); ++g) {
            if (g > 0)
                *out += groups.size() > 2 ? QStringLiteral("の") : QStringLiteral("、");
            *out += groups.at(g);
        }
        return i;
    }
    if (groups.size() < 3 && !postalCode)
        return -1;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (g > 0)
            *out += QStringLiteral("ノ");
        *out += telephone ? NumberReading::digitByDigit(groups.at(g)) : NumberReading::integer(groups.at(g));
    }
    return i;
}

qsizetype ReadingRewriter::dottedNumbers(QStringView text, qsizetype pos, QString *out) const
{
    qsizetype i = pos;
    const QList<QStringView> groups = digitGroups(text, QLatin1Char('.'), &i);
    if (groups.size() < 3)
        return -1;
    // An address of the internet (192.168.0.1) is said digit by digit, a version (10.15.7) number by
    // number; either group by group with テン between, never as decimals.
    // A version is named before its number (v14.0.0.1, Android 14.0.0.1, バージョン14.0.0.1).
    const bool afterVersion = isAsciiLetter(at(text, pos - 1)) ||
                              (at(text, pos - 1) == QLatin1Char(' ') && isAsciiLetter(at(text, pos - 2))) ||
                              text.left(pos).endsWith(u"バージョン");
    const bool address =
        groups.size() == 4 && !afterVersion &&
        std::all_of(groups.begin(), groups.end(), [](QStringView g) { return g.size() <= 3 && g.toInt() <= 255; });
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (g > 0)
            *out += QStringLiteral("テン");
        *out += address ? NumberReading::digitByDigit(groups.at(g)) : NumberReading::integer(groups.at(g));
    }
    return i;
}

qsizetype ReadingRewriter::number(QStringView text, qsizetype pos, bool afterWari, QString *out,
                                  bool *endsWithWari) const
{
    *endsWithWari = false;
    const qsizetype joinedEnd = joinedNumbers(text, pos, out);
    if (joinedEnd >= 0)
        return joinedEnd;
    const qsizetype timeEnd = time(text, pos, out);
    if (timeEnd >= 0)
        return timeEnd;
    Number n = readNumber(text, pos);
    qsizetype length = 0;
    // In a batting average (3割2分) the 分 after 割 is ブ.
    if (afterWari && at(text, n.end) == QChar(0x5206)) {
        *out += n.reading + QStringLiteral("ブ");
        return n.end + 1;
    }
    const ReadingTables::Counter *counter = m_tables.counterAt(text, n.end, &length);
    if (!counter) {
        *out += n.reading;
        return n.end;
    }
    *endsWithWari = text.mid(n.end, length) == u"割";
    *out += n.isDecimal ? n.reading + counter->reading : ReadingTables::withCounter(*counter, n.reading, n.whole);
    return n.end + length;
}

qsizetype ReadingRewriter::latin(QStringView text, qsizetype pos, QString *out) const
{
    const auto spaced = [out](const QString &word) {
        if (!out->isEmpty() && !out->back().isSpace())
            *out += QLatin1Char(' ');
        *out += word;
        *out += QLatin1Char(' ');
    };
    // A word of the table: G7, iPhone, NATO. It must end where the Latin word does.
    qsizetype length = 0;
    const QString word = m_tables.wordAt(text, pos, &length);
    if (length > 0) {
        const QChar last = text.at(pos + length - 1);
        const QChar next = at(text, pos + length);
        const bool joined = isAsciiLetter(next) || (isAsciiDigit(last) && isAsciiDigit(next)) ||
                            (isAsciiLetter(last) && isAsciiDigit(next) && isAsciiDigit(text.at(pos)));
        if (!joined) {
            *out += word;
            return pos + length;
        }
    }
    qsizetype end = pos;
    bool allCapitals = true;
    bool apostrophe = false;
    while (isAsciiLetter(at(text, end))) {
        allCapitals = allCapitals && isAsciiUpper(text.at(end));
        ++end;
        // An apostrophe inside a word (McDonald's, don't) is part of it: what follows it is no word
        // of its own to spell.
        if (isApostrophe(at(text, end)) && isAsciiLetter(at(text, end + 1))) {
            apostrophe = true;
            ++end;
        }
    }
    if (end == pos)
        return pos;
    if (allCapitals && m_voice == Voice::OpenJTalk && end - pos > 1) {
        // Open JTalk spells an acronym itself, and knows some as words (TV テレビ, JR東日本); a
        // letter alone is given its name below (Z ゼット, where it says ズィー).
        *out += text.mid(pos, end - pos);
        return end;
    }
    if (allCapitals || end - pos == 1) {
        // An acronym, or a letter alone in either case (x軸, v2): the letters' names in katakana,
        // which espeak-ng reads as Japanese.
        for (qsizetype i = pos; i < end; ++i)
            *out += m_tables.letterName(text.at(i).toUpper());
        return end;
    }
    // Either voice would spell it: a katakana reading lets it say the word.
    QString latinWord = text.mid(pos, end - pos).toString();
    if (apostrophe)
        latinWord.replace(QChar(kRightQuote), QLatin1Char('\''));
    const QString reading = m_word ? m_word(latinWord) : QString();
    if (!reading.isEmpty())
        *out += reading;
    else if (m_voice == Voice::OpenJTalk)
        *out += latinWord;
    else
        spaced(latinWord); // apart from the kana around it
    return end;
}

QString ReadingRewriter::rewrite(QStringView text) const
{
    QString out;
    out.reserve(text.size() * 3);
    bool afterWari = false;
    qsizetype wariEnd = -1;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const QChar prev = at(text, i - 1);
        // Letters right after a number that took them for no unit are a word of their own for
        // espeak-ng (24h, 2in1, 15Pro), which would say them in English; Open JTalk reads them itself.
        const bool startsWord =
            !isAsciiLetter(prev) && (!isAsciiDigit(prev) || (m_voice == Voice::Espeak && isAsciiLetter(c)));
        // The voices would name an accented letter inside a word: the word is read as its plain
        // letters.
        QString plain;
        if (const qsizetype wordEnd = startsWord ? accentedWordEnd(text, i, &plain) : i; wordEnd > i) {
            for (qsizetype k = 0; k < plain.size();)
                k = std::max(latin(plain, k, &out), k + 1);
            i = wordEnd;
            continue;
        }
        if (startsWord && (isAsciiLetter(c) || isAsciiDigit(c))) {
            const qsizetype end = latin(text, i, &out);
            if (end > i) {
                i = end;
                continue;
            }
        }
        if (isAsciiDigit(c) && !isAsciiDigit(prev)) {
            if (const qsizetype end = dottedNumbers(text, i, &out); end > i) {
                i = end;
                continue;
            }
        }
        if (isAsciiDigit(c)) {
            bool wari = false;
            i = m_voice == Voice::OpenJTalk ? openJTalkNumber(text, i, afterWari && wariEnd == i, &out, &wari)
                                            : number(text, i, afterWari && wariEnd == i, &out, &wari);
            afterWari = wari;
            wariEnd = i;
            continue;
        }
        // Words in Latin letters joined by a hyphen are said as one (e-Sports), with no pause, and so is
        // a name with its number (U-23, F-35): Open JTalk reads a number after a hyphen digit by digit.
        if (c == QLatin1Char('-') && isAsciiLetter(prev) &&
            (isAsciiLetter(at(text, i + 1)) || isAsciiDigit(at(text, i + 1)))) {
            ++i;
            continue;
        }
        if (isMinusSign(text, i)) {
            out += QStringLiteral("マイナス");
            ++i;
            continue;
        }
        char32_t code = c.unicode();
        qsizetype width = 1;
        if (c.isHighSurrogate() && at(text, i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            width = 2;
        }
        symbol(text, i, code, width, &out);
        i += width;
    }
    return out;
}

void ReadingRewriter::symbol(QStringView text, qsizetype i, char32_t code, qsizetype width, QString *out) const
{
    const bool openJTalk = m_voice == Voice::OpenJTalk;
    const bool bracket = code == U'(' || code == U')';
    const bool beside = isAsciiDigit(at(text, i - 1)) || isAsciiDigit(at(text, i + width));
    if (((code == U'〜' || code == U'~') && isWordChar(at(text, i - 1)) &&
         (isWordChar(at(text, i + width)) || isMinusSign(text, i + width) ||
          (QStringView(u"+\u00B1").contains(at(text, i + width)) && at(text, i + width + 1).isDigit()))) ||
        isRangeDash(text, i)) {
        // Written in kana as the particle, so Open JTalk gives it a particle's accent.
        *out += openJTalk ? QStringLiteral("から") : QStringLiteral("カラ");
    } else if (openJTalk && beside && (bracket || code == U'-' || (code >= 0x2010 && code <= 0x2015))) {
        // Open JTalk reads a number beside a bracket or after a dash as a telephone number's, digit
        // by digit (令和6(2024)年, 2024-令和6年, 速報―2024 ニーゼロニーヨン): it is given a pause instead. A
        // telephone number (03(1234)5678, 03-1234-5678) was given whole before.
        *out += QStringLiteral("、");
    } else if (openJTalk && code == U'\u30FB' && isAsciiDigit(at(text, i - 1)) && isAsciiDigit(at(text, i + width))) {
        // Open JTalk reads a middle dot between numbers as a decimal point (2024・25年 テン).
        *out += QStringLiteral("、");
    } else if (m_tables.hasSymbol(code)) {
        const QString said = m_tables.symbol(code);
        // Open JTalk pauses at a mark by itself, and reads a sign between digits as arithmetic (3×4
        // カケル): it is given only the marks said as words, outside sums.
        const bool sum = isAsciiDigit(at(text, i - 1)) && isAsciiDigit(at(text, i + width));
        if (!openJTalk)
            *out += said.isEmpty() ? QStringLiteral(" ") : said;
        else if (said.isEmpty() || said == QStringLiteral("、") || sum)
            *out += text.mid(i, width);
        else
            *out += said;
    } else if (const char32_t common = m_tables.variant(code); common != code) {
        *out += QString::fromUcs4(&common, 1);
    } else if (const QString said = openJTalk ? QString() : m_tables.openJTalkReading(code); !said.isEmpty()) {
        // A symbol Open JTalk reads by itself (¥, 〒), which the voices leave as it is: the fallback
        // voice says it as Open JTalk does.
        *out += said;
    } else {
        *out += text.mid(i, width);
    }
}

qsizetype ReadingRewriter::openJTalkNumber(QStringView text, qsizetype pos, bool afterWari, QString *out,
                                           bool *endsWithWari) const
{
    *endsWithWari = false;
    if (const qsizetype joinedEnd = joinedNumbers(text, pos, out); joinedEnd >= 0)
        return joinedEnd;
    const qsizetype timeEnd = time(text, pos, out);
    if (timeEnd >= 0)
        return timeEnd;
    qsizetype end = pos;
    while (true) {
        while (isAsciiDigit(at(text, end)))
            ++end;
        const bool group = at(text, end) == QLatin1Char(',') && isAsciiDigit(at(text, end + 1)) &&
                           isAsciiDigit(at(text, end + 2)) && isAsciiDigit(at(text, end + 3)) &&
                           !isAsciiDigit(at(text, end + 4));
        if (!group)
            break;
        ++end;
    }
    if (at(text, end) == QLatin1Char('.') && isAsciiDigit(at(text, end + 1))) {
        ++end;
        while (isAsciiDigit(at(text, end)))
            ++end;
    }
    *out += text.mid(pos, end - pos);
    const QChar next = at(text, end);
    // Open JTalk reads the 分 of 3割2分 and of 3分の1 as フン.
    if (afterWari && next == QChar(0x5206)) {
        *out += QStringLiteral("ぶ");
        return end + 1;
    }
    if (text.mid(end).startsWith(u"分の") && isAsciiDigit(at(text, end + 2))) {
        *out += QStringLiteral("ぶんの");
        return end + 2;
    }
    if (next == QChar(0x5272)) {
        *out += next;
        *endsWithWari = true;
        return end + 1;
    }
    // A unit in Latin letters or signs (3m, 5°C, 2L) it would spell or skip; the rest it reads.
    qsizetype length = 0;
    const ReadingTables::Counter *counter = m_tables.counterAt(text, end, &length);
    if (counter && !isKanaOrKanji(next)) {
        *out += counter->reading;
        return end + length;
    }
    return end;
}
