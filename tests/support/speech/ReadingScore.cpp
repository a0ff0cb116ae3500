/*
 * Decides whether what a synthesizer said reads as a reference reading by turning both into
 * sequences of folded symbols and matching them with memoized recursion. saidSymbols() marks
 * breaks between pieces and at punctuation, while referenceOf() records where each word starts.
 * matches() lets a break fall only at those starts and lets a "~" long mark be skipped. differs()
 * tries every combination of alternative readings, one per word, and reports the first combination
 * when none matches; rows() reads a tab-separated table of texts and readings.
 */
#include "support/speech/ReadingScore.h"

#include "platform/TextFile.h"

#include <QHash>
#include <QList>

#include <functional>

namespace {

// A symbol to compare: a folded kana, a long mark that may be left out ("~" and the vowel), a
// break, or any other character of what was said.
using Symbol = QString;
// The break symbol is "|", so shown() prints one wherever what was said has a break.
const Symbol kBreak = QStringLiteral("|");

QChar vowelOf(QChar kana)
{
    // The table is built once, on the first call. Each kana of a row, small ones included, maps to
    // the row's vowel; kana in no row, such as ン or ー, give a null QChar through value().
    static const QHash<QChar, QChar> vowels = [] {
        QHash<QChar, QChar> out;
        const std::pair<char16_t, const char16_t *> rows[] = {
            {u'ア', u"アカサタナハマヤラワガザダバパァャヮ"}, {u'イ', u"イキシチニヒミリギジヂビピィ"},
            {u'ウ', u"ウクスツヌフムユルグズヅブプゥュヴ"},   {u'エ', u"エケセテネヘメレゲゼデベペェ"},
            {u'オ', u"オコソトノホモヨロヲゴゾドボポォョ"},
        };
        for (const auto &[vowel, row] : rows) {
            for (QChar c : QStringView(row))
                out.insert(c, QChar(vowel));
        }
        return out;
    }();
    return vowels.value(kana);
}

bool isKana(QChar c)
{
    // The katakana block up to ヺ, the long mark ー, and the hiragana from ぁ to ゖ.
    return (c >= u'ァ' && c <= u'ヺ') || c == u'ー' || (c >= u'ぁ' && c <= u'ゖ');
}

QChar katakana(QChar c)
{
    // Each hiragana lies 0x60 below its katakana, for example ぁ U+3041 + 0x60 = ァ U+30A1.
    if (c >= u'ぁ' && c <= u'ゖ')
        c = QChar(c.unicode() + 0x60);
    switch (c.unicode()) {
    case u'ヲ':
        return u'オ';
    case u'ヅ':
        return u'ズ';
    case u'ヂ':
        return u'ジ';
    default:
        return c;
    }
}

// Folds one kana after `before` (the symbol before it, or empty).
Symbol folded(QChar c, const Symbol &before, bool said)
{
    c = katakana(c);
    // `before` may be a tilde symbol such as "~イ", whose last character still gives its vowel.
    const QChar prev = before.isEmpty() ? QChar() : vowelOf(before.back());
    // Only in what was said: for a reference "ニ" and a said "ニー", the symbols are ニ and "~イ", and
    // matches() may skip "~イ".
    if (c == u'ー' && said && (before == QStringLiteral("ニ") || before == QStringLiteral("ゴ")))
        return QStringLiteral("~") + prev;
    if (c == u'ー' && !prev.isNull())
        return prev;
    // For example, コウ folds to コ オ and ケイ to ケ エ, because the vowel before is オ or エ.
    if (c == u'ウ' && prev == u'オ')
        return QStringLiteral("オ");
    if (c == u'イ' && prev == u'エ')
        return QStringLiteral("エ");
    return c;
}

// The symbols of what was said, a break between pieces and at each pause inside one.
QList<Symbol> saidSymbols(const QStringList &said)
{
    QList<Symbol> out;
    Symbol last;
    for (const QString &piece : said) {
        // No break goes before the first piece, and none goes after a break that is already there.
        if (!out.isEmpty() && out.last() != kBreak)
            out.append(kBreak);
        for (QChar c : piece) {
            if (isKana(c)) {
                last = folded(c, last, true);
                out.append(last);
            } else if (c.isLetterOrNumber()) {
                last = c;
                out.append(last);
            } else if (!c.isSpace() && (out.isEmpty() || out.last() != kBreak)) {
                out.append(kBreak);
            }
        }
    }
    return out;
}

// One choice of the reference's readings, folded, with where each word begins.
struct Reference {
    QList<Symbol> symbols;
    QList<qsizetype> wordStarts;
};

Reference referenceOf(const QStringList &words)
{
    Reference out;
    Symbol last;
    for (const QString &word : words) {
        out.wordStarts.append(out.symbols.size());
        for (QChar c : word) {
            last = isKana(c) ? folded(c, last, false) : Symbol(c);
            out.symbols.append(last);
        }
    }
    // The final entry is the total length, so a break at the very end of what was said is allowed.
    out.wordStarts.append(out.symbols.size());
    return out;
}

bool matches(const Reference &ref, const QList<Symbol> &said)
{
    const qsizetype n = ref.symbols.size();
    const qsizetype m = said.size();
    // Whether ref from i on is read by said from j on; -1 not known yet.
    QList<int> memo((n + 1) * (m + 1), -1);
    // The std::function lets the lambda call itself.
    std::function<bool(qsizetype, qsizetype)> from = [&](qsizetype i, qsizetype j) -> bool {
        int &known = memo[i * (m + 1) + j];
        if (known >= 0)
            return known;
        bool ok = false;
        if (j == m) {
            // Once what was said is used up, there is a match only if the reference is used up
            // too.
            ok = i == n;
        } else if (said.at(j) == kBreak) {
            // A break takes nothing from the reference, and it is allowed only where a word
            // starts, which includes position 0 and the end.
            ok = ref.wordStarts.contains(i) && from(i, j + 1);
        } else if (said.at(j).startsWith(u'~')) {
            // A long mark is either left out, or it stands for the vowel after the "~".
            ok = from(i, j + 1) || (i < n && ref.symbols.at(i) == said.at(j).mid(1) && from(i + 1, j + 1));
        } else {
            ok = i < n && ref.symbols.at(i) == said.at(j) && from(i + 1, j + 1);
        }
        known = ok;
        return ok;
    };
    return from(0, 0);
}

QString shown(const QList<Symbol> &symbols)
{
    QString out;
    for (const Symbol &s : symbols)
        out += s;
    return out;
}

} // namespace

namespace ReadingScore {

QString differs(const QString &reference, const QStringList &said)
{
    const QList<Symbol> heard = saidSymbols(said);
    QList<QStringList> choices;
    // An empty reference gives no words and a single empty combination, which matches only a said
    // text that is empty or made only of breaks.
    for (const QString &word : reference.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        choices.append(word.split(QLatin1Char('|')));
    // Every choice of readings, one word at a time.
    QList<qsizetype> pick(choices.size(), 0);
    QString first;
    while (true) {
        QStringList words;
        for (qsizetype w = 0; w < choices.size(); ++w)
            words.append(choices.at(w).at(pick.at(w)));
        const Reference ref = referenceOf(words);
        if (matches(ref, heard))
            return {};
        // The combination reported is the first one tried: every word's first reading.
        if (first.isEmpty())
            first = shown(ref.symbols);
        // The picks count like an odometer: the last word's pick goes up, and when it wraps it is
        // reset and the carry moves one word left. Two words with 2 and 3 readings give 6
        // combinations; the loop ends when the carry passes the first word.
        qsizetype w = choices.size() - 1;
        while (w >= 0 && ++pick[w] == choices.at(w).size())
            pick[w--] = 0;
        if (w < 0)
            break;
    }
    return QStringLiteral("want %1, heard %2").arg(first, shown(heard));
}

QList<Row> rows(const QString &path)
{
    QList<Row> out;
    const std::optional<QStringList> lines = TextFile::readLines(path);
    // An unreadable file gives no rows. section(1) keeps everything after the first tab, so a line
    // without a tab gives an empty reading.
    for (const QString &line : lines.value_or(QStringList())) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            out.append({line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1)});
    }
    return out;
}

} // namespace ReadingScore
