/*
 * Reads the reading tables from plain-text files in a folder and answers look-ups on them.
 * tableLines turns each file into fields tagged with their bracketed section; readCounters,
 * readWords, readKanji and readOpenJTalk sort those lines into maps by section. shared() builds
 * one instance on first use from the built-in copies and then from files in the current directory,
 * loading both into the same tables. counterAt and wordAt match the longest key first, bounded by
 * the longest key length recorded while reading, and withCounter joins a number reading to a
 * counter.
 */
#include "speech/ReadingTables.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kCounterFile = QStringLiteral("reading-counters.txt");
const QString kWordFile = QStringLiteral("reading-words.txt");
const QString kKanjiFile = QStringLiteral("reading-kanji.txt");
const QString kOpenJTalkFile = QStringLiteral("openjtalk-symbols.txt");
// The copies built into the program (speech/CMakeLists.txt).
const QString kBuiltIn = QStringLiteral(":/reading");

// The lines of a table file as fields split at tabs or spaces, with the section each is in;
// comments and blank lines left out. A missing file gives none.
struct Line {
    QString section;
    QStringList fields;
};

QList<Line> tableLines(const QString &path)
{
    QList<Line> result;
    const std::optional<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        return result;
    static const QRegularExpression blank(QStringLiteral("[ \\t]+"));
    QString section;
    for (const QString &raw : *lines) {
        QString line = raw;
        // Drop a byte-order mark so that a header, comment or key on the first line is recognised.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // A comment starts with "#"; the symbols table's entry for "#" itself is "#" and a tab.
        if ((line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1String("#\t"))) || line.trimmed().isEmpty())
            continue;
        // A line such as "[units]" sets the section for every following line until the next
        // header.
        if (line.startsWith(QLatin1Char('[')) && line.trimmed().endsWith(QLatin1Char(']'))) {
            section = line.trimmed();
            continue;
        }
        // A symbol entry may have an empty reading: keep the empty field after a tab.
        QStringList fields = line.split(QLatin1Char('\t'));
        // Fields are split at tabs only in [symbols]; everywhere else, and for lines with no tab
        // at all, runs of spaces and tabs separate fields. So "#\t" in [symbols] gives the fields
        // "#" and an empty reading.
        if (fields.size() < 2)
            fields = line.split(blank, Qt::SkipEmptyParts);
        else if (section != QLatin1String("[symbols]"))
            fields = line.split(blank, Qt::SkipEmptyParts);
        result.append({section, fields});
    }
    return result;
}

// Returns 0 unless the text is exactly one code point, so "ab" or "" give 0, which the callers
// treat as no entry.
char32_t firstCodePoint(const QString &text)
{
    const QList<uint> codes = text.toUcs4();
    return codes.size() == 1 ? char32_t(codes.first()) : 0;
}

// Field 1 is the reading; each later field is a rule: "+digit", "number=reading" for a
// whole-number reading, or "ending>replacement" for a change to the end of a number's reading.
ReadingTables::Counter parseCounter(const QStringList &fields)
{
    ReadingTables::Counter counter;
    counter.reading = fields.value(1);
    for (qsizetype i = 2; i < fields.size(); ++i) {
        const QString &rule = fields.at(i);
        if (rule == QLatin1String("+digit")) {
            counter.needsDigitAfter = true;
        } else if (const qsizetype eq = rule.indexOf(QLatin1Char('=')); eq > 0) {
            counter.wholeNumbers.insert(rule.left(eq), rule.mid(eq + 1));
        } else if (const qsizetype gt = rule.indexOf(QLatin1Char('>')); gt > 0) {
            counter.endings.append({rule.left(gt), rule.mid(gt + 1)});
        }
    }
    // Longest ending first, because withCounter uses the first ending that matches; the stable
    // sort keeps file order among endings of equal length.
    std::stable_sort(counter.endings.begin(), counter.endings.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return counter;
}

} // namespace

const ReadingTables &ReadingTables::shared()
{
    static const ReadingTables tables = [] {
        ReadingTables t;
        t.load(kBuiltIn);
        t.load(QDir::currentPath());
        // The Open JTalk symbols come only from the built-in copy, never from the current
        // directory.
        t.readOpenJTalk(QDir(kBuiltIn).filePath(kOpenJTalkFile));
        return t;
    }();
    return tables;
}

ReadingTables ReadingTables::fromFolder(const QString &folder)
{
    ReadingTables t;
    t.load(folder);
    t.readOpenJTalk(QDir(folder).filePath(kOpenJTalkFile));
    return t;
}

void ReadingTables::load(const QString &folder)
{
    const QDir dir(folder);
    readCounters(dir.filePath(kCounterFile));
    readWords(dir.filePath(kWordFile));
    readKanji(dir.filePath(kKanjiFile));
}

void ReadingTables::readCounters(const QString &path)
{
    for (const Line &line : tableLines(path)) {
        if (line.fields.size() < 2)
            continue;
        const Counter counter = parseCounter(line.fields);
        // Spellings separated by "|" share one counter. In [units], only one-character spellings
        // are kept, in m_units, and they never enter m_counters.
        for (const QString &spelling : line.fields.first().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (line.section == QLatin1String("[units]")) {
                if (spelling.size() == 1)
                    m_units.insert(spelling.front(), counter);
                continue;
            }
            m_counters.insert(spelling, counter);
            // Bounds how far counterAt has to look ahead.
            m_longestCounter = std::max(m_longestCounter, spelling.size());
        }
    }
}

void ReadingTables::readWords(const QString &path)
{
    for (const Line &line : tableLines(path)) {
        const QString &key = line.fields.first();
        const QString reading = line.fields.value(1);
        if (line.section == QLatin1String("[letters]") && key.size() == 1) {
            m_letters.insert(key.front(), reading);
        } else if (line.section == QLatin1String("[words]") && !key.isEmpty()) {
            m_words.insert(key, reading);
            m_longestWord = std::max(m_longestWord, key.size());
        } else if (line.section == QLatin1String("[symbols]")) {
            if (const char32_t c = firstCodePoint(key))
                m_symbols.insert(c, reading);
        }
    }
}

void ReadingTables::readKanji(const QString &path)
{
    for (const Line &line : tableLines(path)) {
        if (line.fields.size() < 2)
            continue;
        const char32_t c = firstCodePoint(line.fields.at(0));
        if (!c)
            continue;
        if (line.section == QLatin1String("[variants]")) {
            if (const char32_t to = firstCodePoint(line.fields.at(1)))
                m_variants.insert(c, to);
        } else if (line.section == QLatin1String("[readings]")) {
            m_kanji.insert(c, line.fields.at(1));
        }
    }
}

void ReadingTables::readOpenJTalk(const QString &path)
{
    // Code points in hexadecimal, as the generated table writes them.
    for (const Line &line : tableLines(path)) {
        bool ok = false;
        // Keys are hexadecimal code points; a key that does not parse, or one that is zero or
        // beyond 0x10FFFF, is skipped.
        const uint code = line.fields.first().toUInt(&ok, 16);
        if (ok && line.fields.size() >= 2 && code > 0 && code <= 0x10FFFF)
            m_openJTalk.insert(char32_t(code), line.fields.at(1));
    }
}

const ReadingTables::Counter *ReadingTables::counterAt(QStringView text, qsizetype pos, qsizetype *length) const
{
    // Longest candidate first, never past the end of the text, so a longer counter wins over a
    // shorter one that is its prefix.
    for (qsizetype n = std::min(m_longestCounter, text.size() - pos); n > 0; --n) {
        const auto it = m_counters.constFind(text.mid(pos, n).toString());
        if (it == m_counters.constEnd())
            continue;
        // A unit in Latin letters must end where the word does (5m, not the m of 5men).
        const QChar last = text.at(pos + n - 1);
        // For "5men", the counter "m" at pos 1 is followed by the ASCII letter "e" and is
        // rejected; in "5m." it is accepted.
        if (last.isLetter() && last.unicode() < 0x80 && pos + n < text.size()) {
            const QChar next = text.at(pos + n);
            if (next.unicode() < 0x80 && next.isLetter())
                continue;
        }
        // A counter marked +digit counts only when a digit follows right after it.
        if (it->needsDigitAfter && (pos + n >= text.size() || !text.at(pos + n).isDigit()))
            continue;
        *length = n;
        return &*it;
    }
    return nullptr;
}

const ReadingTables::Counter *ReadingTables::unit(QChar c) const
{
    const auto it = m_units.constFind(c);
    return it == m_units.constEnd() ? nullptr : &*it;
}

// An exact whole-number reading wins. Otherwise the first matching ending, which is also the
// longest, is replaced. Otherwise the counter's reading is appended. For example, with wholeNumber
// "4" and an entry for "4", that entry is the entire result, and the number reading is ignored.
QString ReadingTables::withCounter(const Counter &counter, const QString &numberReading, const QString &wholeNumber)
{
    if (!wholeNumber.isEmpty()) {
        const auto it = counter.wholeNumbers.constFind(wholeNumber);
        if (it != counter.wholeNumbers.constEnd())
            return *it;
    }
    for (const auto &[ending, replacement] : counter.endings) {
        if (numberReading.endsWith(ending))
            return numberReading.chopped(ending.size()) + replacement;
    }
    return numberReading + counter.reading;
}

QString ReadingTables::wordAt(QStringView text, qsizetype pos, qsizetype *length) const
{
    // Same longest-first search as counterAt; *length is set only on a match, and an empty string
    // is returned when nothing matches.
    for (qsizetype n = std::min(m_longestWord, text.size() - pos); n > 0; --n) {
        const auto it = m_words.constFind(text.mid(pos, n).toString());
        if (it == m_words.constEnd())
            continue;
        *length = n;
        return *it;
    }
    return {};
}
