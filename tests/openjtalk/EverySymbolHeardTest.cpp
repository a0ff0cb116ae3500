#include "speech/CShosaiYomi.h"
#include "speech/CharacterNames.h"
#include "speech/KcText.h"
#include "speech/OpenJTalkSynth.h"
#include "speech/OpenJTalkText.h"
#include "speech/ReadingTables.h"
#include "support/speech/VoiceAnalysis.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <iostream>

#include <unicode/uchar.h>

namespace {

// Every symbol of the BMP (ICU's So, Sm, Sc and Sk) and every entry of CLDR's names, each placed
// between two words as in "東京★大阪", goes the way a headline goes to the voice (CharacterNames,
// then what Open JTalk is given); open_jtalk's own analysis of that text (the trace of "-ot") must
// read both words as they are and something between them, for a pause is all it gives what it has
// no reading for. Left out, and counted: punctuation, which is read as a pause, and the symbols the
// reading tables read as a pause or as nothing ("=", "|", "^").
const QString kBefore = QStringLiteral("東京");
const QString kAfter = QStringLiteral("大阪");
const QString kBeforeSaid = QStringLiteral("トーキョー");
const QString kAfterSaid = QStringLiteral("オーサカ");
// Ends each entry; no text given for one holds it.
const QString kEnd = QStringLiteral("。");
// open_jtalk reads a line of about 1 KB and writes ASCII as full-width letters, three bytes each.
constexpr int kLineBytes = 900;

struct Entry {
    QString what;  // the symbol or sequence
    QString given; // what open_jtalk is given for it between the words
};

bool isSymbol(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL || type == U_OTHER_SYMBOL;
}

bool isPunctuation(char32_t c)
{
    switch (u_charType(UChar32(c))) {
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

// A symbol the reading tables read as a pause or as nothing.
bool isQuietByTable(const QString &what)
{
    const QList<uint> codes = KcText::normalized(what).toUcs4();
    if (codes.size() != 1 || !ReadingTables::shared().hasSymbol(codes.first()))
        return false;
    const QString said = ReadingTables::shared().symbol(codes.first());
    return said.isEmpty() || said == QStringLiteral("、");
}

QStringList cldrEntries()
{
    QStringList out;
    QFile file(QStringLiteral(TOLVANE_DATA "/character-names.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || tab <= 0)
            continue;
        QString entry;
        for (const QString &hex : line.left(tab).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const char32_t code = hex.toUInt(nullptr, 16);
            entry += QString::fromUcs4(&code, 1);
        }
        out.append(entry);
    }
    return out;
}

// A text's bytes once open_jtalk has made its ASCII full-width: three for each UTF-16 unit at most.
qsizetype weight(const QString &text)
{
    return 3 * text.size();
}

TEST(EverySymbol, IsReadWhereItStandsAndItsNeighboursKeepTheirReadings)
{
    const OpenJTalkSynth::Files files = OpenJTalkSynth::Files::installed();
    if (!files.missing().isEmpty())
        GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
    CShosaiYomi dictionary;
    ASSERT_TRUE(dictionary.InitInstance(QStringLiteral(TOLVANE_DATA)));

    QStringList whats;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if (isSymbol(c))
            whats.append(QString::fromUcs4(&c, 1));
    }
    const qsizetype symbols = whats.size();
    whats += cldrEntries();
    const qsizetype cldr = whats.size() - symbols;
    ASSERT_GT(cldr, 4000);

    QList<Entry> entries;
    QStringList punctuation;
    QStringList quiet;
    for (const QString &what : std::as_const(whats)) {
        const QList<uint> codes = what.toUcs4();
        if (codes.size() == 1 && isPunctuation(codes.first()) && !isSymbol(codes.first()) &&
            CharacterNames::spoken(kBefore + what + kAfter, dictionary) == kBefore + what + kAfter) {
            punctuation.append(what);
            continue;
        }
        if (isQuietByTable(what)) {
            quiet.append(what);
            continue;
        }
        const QString said = CharacterNames::spoken(kBefore + what + kAfter, dictionary);
        entries.append({what, OpenJTalkText::chunks(OpenJTalkText::spoken(said)).join(QString())});
    }

    // Several entries a line, each ended as a sentence.
    QStringList lines;
    QList<QList<qsizetype>> onLine;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString piece = entries.at(i).given + kEnd;
        if (lines.isEmpty() || weight(lines.last() + piece) > kLineBytes) {
            lines.append(QString());
            onLine.append(QList<qsizetype>());
        }
        lines.last() += piece;
        onLine.last().append(i);
    }
    QString why;
    const QList<QStringList> said = VoiceAnalysis::openJTalkWords(lines, files, &why);
    ASSERT_TRUE(why.isEmpty()) << qPrintable(why);
    ASSERT_EQ(said.size(), lines.size());

    QStringList unread;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        // The words of each entry, up to its end mark.
        QList<QString> heard(1);
        for (const QString &word : said.at(l)) {
            if (word == kEnd)
                heard.append(QString());
            else if (word != QStringLiteral("、"))
                heard.last() += word;
        }
        for (qsizetype k = 0; k < onLine.at(l).size(); ++k) {
            const Entry &e = entries.at(onLine.at(l).at(k));
            const QString h = heard.value(k);
            const bool kept = h.startsWith(kBeforeSaid) && h.endsWith(kAfterSaid);
            if (!kept || h.size() <= kBeforeSaid.size() + kAfterSaid.size())
                unread.append(QStringLiteral("%1 (U+%2) given %3, heard %4")
                                  .arg(e.what, QString::number(e.what.toUcs4().first(), 16).toUpper(), e.given, h));
        }
    }
    std::cout << "symbols of the BMP: " << symbols << ", CLDR entries: " << cldr
              << ", read between words: " << entries.size() - unread.size() << " of " << entries.size() << " ("
              << lines.size() << " runs of open_jtalk); left out: " << punctuation.size() << " punctuation, "
              << quiet.size() << " quiet by the reading tables (" << qPrintable(quiet.join(QLatin1Char(' '))) << ")\n";
    EXPECT_TRUE(unread.isEmpty()) << unread.size() << " not read:\n" << qPrintable(unread.join(QLatin1Char('\n')));
}

} // namespace
