#include "speech/OpenJTalkText.h"

#include "platform/AnsiCodec.h"
#include "speech/CharacterClass.h"
#include "speech/EnglishKana.h"
#include "speech/KcText.h"
#include "speech/ReadingRewriter.h"
#include "speech/ReadingTables.h"

namespace {

bool endsSentence(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == QChar(0x3002) || c == QLatin1Char('!') || c == QLatin1Char('?'))
        return true;
    // A full stop only before a space or at the end, so 3.14 and www.example.jp stay whole.
    return c == QLatin1Char('.') && (i + 1 == text.size() || text.at(i + 1) == QLatin1Char(' '));
}

// Closing marks and spaces after a sentence end belong to that sentence.
bool followsSentenceEnd(QChar c)
{
    static const QString closing = QStringLiteral("」』)]}\"'”’〕】〉》!?。 ");
    return closing.contains(c);
}

// Whether the character at `i` stands inside a number (the comma of 12,500, the point of 3.14, the
// colon of 12:30): a chunk cut there would make two numbers of one. A comma before other than three
// digits parts a list (1,2,3).
bool insideNumber(QStringView text, qsizetype i)
{
    if (i == 0 || i + 1 >= text.size() || !text.at(i - 1).isDigit() || !text.at(i + 1).isDigit())
        return false;
    const QChar c = text.at(i);
    if (c == QLatin1Char(','))
        return i + 3 < text.size() && text.at(i + 2).isDigit() && text.at(i + 3).isDigit() &&
               (i + 4 == text.size() || !text.at(i + 4).isDigit());
    return c == QLatin1Char('.') || c == QLatin1Char(':');
}

// A digit, a mark inside a number, or a kanji of its scale after a digit (the 億 of 1億2000万).
bool numberPart(QStringView text, qsizetype i)
{
    static const QString scales = QStringLiteral("十百千万億兆京");
    return text.at(i).isDigit() || insideNumber(text, i) ||
           (i > 0 && text.at(i - 1).isDigit() && scales.contains(text.at(i)));
}

bool isComma(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    return (c == QChar(0x3001) || c == QLatin1Char(',')) && !insideNumber(text, i);
}

bool isPause(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    return isComma(text, i) || c == QLatin1Char(' ') || c == QLatin1Char(';') ||
           (c == QLatin1Char(':') && !insideNumber(text, i));
}

int utf8Bytes(QChar c)
{
    if (c.unicode() < 0x80)
        return 1;
    if (c.unicode() < 0x800)
        return 2;
    // A surrogate pair is four bytes, two for each half.
    return c.isSurrogate() ? 2 : 3;
}

int utf8Bytes(QStringView text)
{
    int n = 0;
    for (QChar c : text)
        n += utf8Bytes(c);
    return n;
}

QStringList sentences(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsSentence(text, i))
            continue;
        while (i + 1 < text.size() && followsSentenceEnd(text.at(i + 1)))
            ++i;
        out.append(text.mid(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size())
        out.append(text.mid(start));
    return out;
}

// A sentence longer than `maxBytes` in pieces: each cut after the last pause that fits, else after
// the last whole character that fits.
QStringList pieces(const QString &sentence, int maxBytes)
{
    QStringList out;
    qsizetype from = 0;
    int left = utf8Bytes(sentence);
    while (left > maxBytes) {
        qsizetype fit = from;
        int bytes = 0;
        while (fit < sentence.size() && bytes + utf8Bytes(sentence.at(fit)) <= maxBytes)
            bytes += utf8Bytes(sentence.at(fit++));
        if (fit < sentence.size() && sentence.at(fit).isLowSurrogate())
            --fit;
        qsizetype cut = fit;
        while (cut > from && !isPause(sentence, cut - 1))
            --cut;
        if (cut == from) {
            // No pause fits: cut before the number the last whole character that fits is part of,
            // unless the number alone is longer than a chunk. A chunk never ends in a number either:
            // its counter or unit would be read alone (2026|年 as "ニセンニジューロク、トシ").
            cut = fit;
            while (cut > from && cut < sentence.size() && numberPart(sentence, cut - 1))
                --cut;
            if (cut == from)
                cut = qMax(fit, from + 1);
        }
        out.append(sentence.mid(from, cut - from));
        left -= utf8Bytes(QStringView(sentence).mid(from, cut - from));
        from = cut;
    }
    if (from < sentence.size())
        out.append(sentence.mid(from));
    return out;
}

// The first clause of a sentence, when it has a comma after a word or two.
qsizetype clauseLength(const QString &sentence)
{
    for (qsizetype i = 2; i + 1 < sentence.size(); ++i) {
        if (!isComma(sentence, i))
            continue;
        qsizetype end = i + 1;
        while (end < sentence.size() && sentence.at(end) == QLatin1Char(' '))
            ++end;
        return end < sentence.size() ? end : 0;
    }
    return 0;
}

// Kanji, katakana, Latin letters and digits: the words particles follow.
bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || u == 0x3005 || c.isSurrogate() ||
           (u >= 0x30A1 && u <= 0x30FC) || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
           (u >= u'a' && u <= u'z');
}

bool isParticle(QChar c)
{
    static const QString particles = QStringLiteral("はがをにでともへ");
    return particles.contains(c);
}

// Where the first phrase of a long clause ends: after a particle that follows a word and is followed by
// one, as in 政府は|新しい. Open JTalk's time grows with the length of what it is given, so the first
// sound of a text comes sooner when this phrase is made alone; 0 when there is no such place.
qsizetype phraseLength(const QString &clause)
{
    constexpr qsizetype kShortClause = 8;
    constexpr qsizetype kLongestPhrase = 12;
    constexpr qsizetype kShortestRest = 3;
    if (clause.size() <= kShortClause)
        return 0;
    for (qsizetype p = 3; p <= kLongestPhrase && p + kShortestRest <= clause.size(); ++p) {
        if (isParticle(clause.at(p - 1)) && isWordCharacter(clause.at(p - 2)) && isWordCharacter(clause.at(p)))
            return p;
    }
    return 0;
}

// An item number at the head of a list's line ("191 [未読]..."), with the space after it: a listener who
// skims hears it first, and it is made in a moment.
qsizetype numberLength(const QString &sentence)
{
    constexpr qsizetype kLongestNumber = 6;
    qsizetype digits = 0;
    while (digits < sentence.size() && digits <= kLongestNumber && sentence.at(digits) >= u'0' &&
           sentence.at(digits) <= u'9')
        ++digits;
    if (digits == 0 || digits > kLongestNumber || digits + 1 >= sentence.size() ||
        sentence.at(digits) != QLatin1Char(' '))
        return 0;
    return digits + 1;
}

// The length of a text's first chunk within its first sentence: its first phrase or clause; 0 for the
// whole sentence.
qsizetype firstChunkLength(const QString &sentence)
{
    const qsizetype clause = clauseLength(sentence);
    const qsizetype phrase = phraseLength(clause ? sentence.left(clause) : sentence);
    return phrase ? phrase : clause;
}

// A kanji neither voice has a reading for: none in CP932, whose kanji Open JTalk's dictionary reads,
// nor in our kanji readings. Either voice would leave it out with a pause.
bool isUnreadableKanji(char32_t code)
{
    if (!CharacterClass::isIdeograph(code))
        return false;
    const ReadingTables &tables = ReadingTables::shared();
    if (!tables.kanjiReading(code).isEmpty() || tables.variant(code) != code)
        return false;
    const QString kanji = QString::fromUcs4(&code, 1);
    return AnsiCodec::reduce(kanji) != kanji;
}

// The text made plain (`normalize`: NFKC and more) and cleaned as clean() says.
QString cleaned(const QString &text, QString (*normalize)(const QString &))
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole.append(c);
            whole.append(text.at(++i));
        } else if (!c.isSurrogate()) {
            whole.append(c);
        }
    }
    const QString normal = normalize(whole);

    QString out;
    out.reserve(normal.size());
    bool space = false;
    qsizetype width = 1;
    for (qsizetype i = 0; i < normal.size(); i += width) {
        switch (CharacterClass::kindOf(CharacterClass::codeAt(normal, i, &width))) {
        case CharacterClass::Kind::Space:
            space = !out.isEmpty();
            break;
        case CharacterClass::Kind::Invisible:
        case CharacterClass::Kind::PrivateUse:
        case CharacterClass::Kind::Unassigned:
            break;
        default:
            if (space)
                out.append(QLatin1Char(' '));
            space = false;
            out.append(QStringView(normal).mid(i, width));
            break;
        }
    }
    return out;
}

} // namespace

QString OpenJTalkText::clean(const QString &text)
{
    return cleaned(text, &KcText::normalized);
}

QString OpenJTalkText::spoken(const QString &text)
{
    const ReadingRewriter rewriter(ReadingTables::shared(), ReadingRewriter::Voice::OpenJTalk, &EnglishKana::reading);
    // The number forms once, on the text as written.
    return cleaned(rewriter.rewrite(clean(text)), &KcText::normalizedAsWritten);
}

QStringList OpenJTalkText::chunks(const QString &cleanText, int maxBytes)
{
    const QStringList all = sentences(cleanText);
    if (all.isEmpty())
        return {};
    // The first sentence is made in its own chunks, an item number and its first phrase alone, so the
    // first sound comes early and what follows it is short enough to be ready when that has been heard.
    QString first = all.first();
    QStringList out;
    if (const qsizetype number = numberLength(first)) {
        out += first.left(number);
        first.remove(0, number);
    }
    if (const qsizetype length = firstChunkLength(first)) {
        out += pieces(first.left(length), maxBytes);
        first.remove(0, length);
    }
    out += pieces(first, maxBytes);
    // Later sentences run together, which spares a process and a pause each.
    const qsizetype firstSentenceChunks = out.size();
    for (qsizetype s = 1; s < all.size(); ++s) {
        for (const QString &piece : pieces(all.at(s), maxBytes)) {
            if (out.size() > firstSentenceChunks && utf8Bytes(out.last()) + utf8Bytes(piece) <= maxBytes)
                out.last() += piece;
            else
                out.append(piece);
        }
    }
    return out;
}

bool OpenJTalkText::hasSpeech(QStringView chunk)
{
    qsizetype width = 1;
    for (qsizetype i = 0; i < chunk.size(); i += width) {
        const char32_t code = CharacterClass::codeAt(chunk, i, &width);
        // A long-vowel or iteration mark (ー, 々) says nothing without the letter before it.
        if (CharacterClass::isSpeech(code) && !isUnreadableKanji(code))
            return true;
    }
    return false;
}
