// How a line of a data file that is not valid UTF-8 is read (platform/LineEncoding), measured on real
// text through TextFile::decode, as the list files and option.ini are read:
//  - CP932 lines must stay CP932: the program's own Japanese texts and the sentences of the reading
//    corpus, line by line and cut into short pieces as list fields are, and a dictionary's words and
//    readings (also in half-width katakana), each converted to CP932. Counted: the lines that are
//    valid UTF-8 as they are, and of them those read as anything else, in a file of their own and in
//    one whose other lines are CP932; and those taken for damaged UTF-8 (the rule's false alarms).
//  - UTF-8 lines must stay UTF-8: the same texts, and lines of emoji, in UTF-8. Counted: those that are
//    valid CP932 too, and of them those read as anything else, alone and among UTF-8 lines.
//  - One-byte damages of UTF-8 lines must be found: every byte of each line deleted, replaced by a
//    random byte of 0x80..0xFF, replaced by a random ASCII byte, and a random byte of 0x80..0xFF put
//    before it. Counted: damages that leave valid UTF-8 (nothing to find), those read as damaged UTF-8
//    (found, kept and said), those read as CP932 with a "?" (kept and said, but read as mojibake), and
//    those read as CP932 without a fault (mojibake, unsaid). Also for the emoji lines.
// Usage: bench_damaged_lines [dictionary folder]   (EUC-JP CSV files; /usr/share/mecab/dic/ipadic)

#include "platform/AnsiCodec.h"
#include "platform/JapaneseDecoder.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unicode/translit.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>

namespace {

QStringList linesOf(const QString &path, JapaneseDecoder::Encoding encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return JapaneseDecoder::decode(file.readAll(), encoding).split(QRegularExpression(QStringLiteral("\r?\n")));
}

bool hasNonAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
    }
    return false;
}

// A file's other lines, each of which settles its own reading.
const QByteArray kOldLine = QStringLiteral("日本のニュース").toUtf8();

QByteArray cp932Neighbour()
{
    return AnsiCodec::toAnsi(QString::fromUtf8(kOldLine));
}

// The line as TextFile::decode reads it in a file of its own and in one whose other line is `other`.
QString readAlone(const QByteArray &line)
{
    return TextFile::decode(line).value_or(QString());
}

QString readBeside(const QByteArray &line, const QByteArray &other)
{
    return TextFile::decode(line + "\r\n" + other).value_or(QString()).section(QStringLiteral("\r\n"), 0, 0);
}

// Lines there is anything to decide for, and those of them read as anything else: alone, and in a
// file whose other line is `neighbour`.
struct Misreadings {
    int lines = 0;
    int alone = 0;
    int beside = 0;
    QStringList examples;

    void note(const QByteArray &bytes, const QString &text, const QByteArray &neighbour)
    {
        ++lines;
        const bool wrong = readAlone(bytes) != text;
        alone += wrong;
        beside += readBeside(bytes, neighbour) != text;
        if (wrong && examples.size() < 5)
            examples << text;
    }
};

// CP932 lines, which must be read as CP932: those valid UTF-8 as they are read as anything else,
// alone and in a file whose other lines are CP932; and those taken for damaged UTF-8 (the rule's
// false alarms).
void measureCp932(const char *what, const QStringList &texts)
{
    int lines = 0;
    int damaged = 0;
    Misreadings valid;
    for (const QString &text : texts) {
        if (!hasNonAscii(text) || AnsiCodec::reduce(text) != text)
            continue;
        const QByteArray bytes = AnsiCodec::toAnsi(text);
        ++lines;
        if (TextFile::isValidUtf8(bytes)) {
            valid.note(bytes, text, cp932Neighbour());
        } else if (TextFile::decode(bytes) != text) {
            ++damaged;
            if (valid.examples.size() < 5)
                valid.examples << text;
        }
    }
    std::printf("%-44s %7d lines, %5d valid UTF-8, of them read otherwise: %4d alone, %4d beside CP932; %3d taken "
                "for damaged UTF-8 %s\n",
                what, lines, valid.lines, valid.alone, valid.beside, damaged,
                qPrintable(valid.examples.join(QLatin1Char(' '))));
}

// UTF-8 lines, which must stay UTF-8: those that are valid CP932 too, read otherwise alone and in a
// file whose other lines are UTF-8.
void measureUtf8(const char *what, const QStringList &texts)
{
    int lines = 0;
    Misreadings ambiguous;
    for (const QString &text : texts) {
        if (!hasNonAscii(text))
            continue;
        const QByteArray bytes = text.toUtf8();
        ++lines;
        bool substituted = false;
        AnsiCodec::fromAnsi(bytes, &substituted);
        if (!substituted)
            ambiguous.note(bytes, text, kOldLine);
    }
    std::printf("%-44s %7d lines, %5d valid CP932 too, of them read otherwise: %4d alone, %4d beside UTF-8 %s\n", what,
                lines, ambiguous.lines, ambiguous.alone, ambiguous.beside,
                qPrintable(ambiguous.examples.join(QLatin1Char(' '))));
}

struct DamageCounts {
    int damages = 0;
    int valid = 0;
    int found = 0;
    int cp932Said = 0;
    int cp932Unsaid = 0;
};

void count(DamageCounts &counts, const QByteArray &damaged)
{
    ++counts.damages;
    if (TextFile::isValidUtf8(damaged)) {
        ++counts.valid;
        return;
    }
    bool lossy = false;
    const QString read = TextFile::decode(damaged, &lossy).value_or(QString());
    bool substituted = false;
    const QString asCp932 = AnsiCodec::fromAnsi(damaged, &substituted);
    if (read != asCp932)
        ++counts.found;
    else if (lossy)
        ++counts.cp932Said;
    else
        ++counts.cp932Unsaid;
}

void report(const char *what, const DamageCounts &c)
{
    const int invalid = c.damages - c.valid;
    const auto share = [invalid](int n) { return invalid > 0 ? 100.0 * n / invalid : 0.0; };
    std::printf("  %-26s %7d damages, %6d still valid UTF-8; of the rest: found %6d (%5.1f%%), CP932 said %5d "
                "(%4.1f%%), CP932 unsaid %5d (%4.1f%%)\n",
                what, c.damages, c.valid, c.found, share(c.found), c.cp932Said, share(c.cp932Said), c.cp932Unsaid,
                share(c.cp932Unsaid));
}

void measureDamages(const char *what, const QStringList &texts)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> high(0x80, 0xFF);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E);
    DamageCounts deleted, highByte, asciiByte, inserted;
    int lines = 0;
    for (const QString &text : texts) {
        if (!hasNonAscii(text))
            continue;
        ++lines;
        const QByteArray bytes = text.toUtf8();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            count(deleted, QByteArray(bytes).remove(i, 1));
            count(highByte, QByteArray(bytes).replace(i, 1, QByteArray(1, char(high(random)))));
            count(asciiByte, QByteArray(bytes).replace(i, 1, QByteArray(1, char(ascii(random)))));
            count(inserted, QByteArray(bytes).insert(i, char(high(random))));
        }
    }
    std::printf("%s: %d lines\n", what, lines);
    report("a byte deleted", deleted);
    report("a byte 0x80..0xFF instead", highByte);
    report("an ASCII byte instead", asciiByte);
    report("a byte 0x80..0xFF put in", inserted);
}

QStringList piecesOf(const QStringList &lines)
{
    static const QRegularExpression cut(QStringLiteral("[、。,\\t 　]"));
    QStringList pieces;
    for (const QString &line : lines) {
        for (const QString &piece : line.split(cut, Qt::SkipEmptyParts))
            pieces << piece;
    }
    return pieces;
}

QString halfWidth(const QString &text)
{
    UErrorCode err = U_ZERO_ERROR;
    static std::unique_ptr<icu::Transliterator> toHalf(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, err));
    if (!toHalf)
        return {};
    icu::UnicodeString s(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    toHalf->transliterate(s);
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dictionary =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/mecab/dic/ipadic");

    using E = JapaneseDecoder::Encoding;
    QStringList own;
    const QDir data(QStringLiteral(TOLVANE_DATA));
    for (const QString &name : data.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        own << linesOf(data.filePath(name), E::Utf8);
    own << linesOf(QStringLiteral(TOLVANE_FIXTURES "/reading-corpus.tsv"), E::Utf8);

    QStringList words;
    QStringList readings;
    for (const QString &name : QDir(dictionary).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        for (const QString &line : linesOf(QDir(dictionary).filePath(name), E::EucJp)) {
            const QStringList fields = line.split(QLatin1Char(','));
            words << fields.first();
            if (fields.size() > 11)
                readings << fields.at(11);
        }
    }
    QStringList halfReadings;
    for (const QString &reading : readings)
        halfReadings << halfWidth(reading);

    // Bookmark-like lines of one to four emoji (the flags, hearts and faces of titles), 3,000 of them.
    QStringList emoji;
    std::mt19937 pick(11);
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_int_distribution<char32_t> symbol(0x1F300, 0x1F64F);
    for (int i = 0; i < 3000; ++i) {
        QString line = QStringLiteral("S,");
        for (int n = count(pick); n > 0; --n)
            line += QString::fromUcs4(std::array<char32_t, 1>{symbol(pick)}.data(), 1);
        emoji << line + QStringLiteral(",");
    }

    std::printf("CP932 lines, which must stay CP932\n");
    measureCp932("the program's texts and corpus, by line", own);
    measureCp932("the same cut into pieces", piecesOf(own));
    measureCp932("dictionary words", words);
    measureCp932("dictionary readings", readings);
    measureCp932("dictionary readings, half-width katakana", halfReadings);

    std::printf("\nUTF-8 lines, which must stay UTF-8\n");
    measureUtf8("the program's texts and corpus, by line", own);
    measureUtf8("the same cut into pieces", piecesOf(own));
    measureUtf8("dictionary words", words);
    measureUtf8("dictionary readings, half-width katakana", halfReadings);
    measureUtf8("emoji lines", emoji);

    std::printf("\nOne-byte damages of UTF-8 lines, which should be found\n");
    measureDamages("the program's texts and corpus, by line", own);
    measureDamages("the same cut into pieces", piecesOf(own));
    measureDamages("emoji lines", emoji);
    QStringList someWords;
    for (qsizetype i = 0; i < words.size(); i += 40)
        someWords << words.at(i);
    measureDamages("every 40th dictionary word", someWords);
    return 0;
}
