#include "speech/ClusterNames.h"

#include "speech/CShosaiYomi.h"
#include "speech/CharacterClass.h"
#include "speech/EnglishKana.h"
#include "speech/KcText.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <unicode/uchar.h>
#include <unicode/uloc.h>

namespace {

constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kBlackFlag = 0x1F3F4;
constexpr char32_t kTagA = 0xE0061;
constexpr char32_t kTagZ = 0xE007A;
const QString kFlag = QStringLiteral("旗");
const QString kKanji = QStringLiteral("漢字");
// What a character gets that not even Unicode names.
const QString kSymbol = QStringLiteral("記号");
// What a decoder puts for text it could not read; CLDR has no name for it, and its Unicode name
// comes out of the katakana spelling as nonsense.
constexpr char32_t kReplacement = 0xFFFD;
const QString kReplacementName = QStringLiteral("置換文字");

// CLDR's names by their code points, presentation selectors left out as CLDR writes them.
const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> out;
        QFile file(QStringLiteral(":/names/character-names.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QString all = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringView(all).split(u'\n')) {
            const qsizetype tab = line.indexOf(u'\t');
            if (line.startsWith(u'#') || tab <= 0)
                continue;
            QString key;
            for (QStringView hex : line.left(tab).split(u' ', Qt::SkipEmptyParts)) {
                const char32_t code = hex.toUInt(nullptr, 16);
                key += QString::fromUcs4(&code, 1);
            }
            out.insert(key, line.mid(tab + 1).trimmed().toString());
        }
        return out;
    }();
    return names;
}

QString text(const QList<char32_t> &codes)
{
    return QString::fromUcs4(codes.constData(), codes.size());
}

// A region's name in Japanese from its two letters; the letters themselves when ICU has none.
QString regionName(const QString &letters)
{
    const QByteArray locale = "und_" + letters.toLatin1();
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayCountry(locale.constData(), "ja", buffer, 128, &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || length > 128)
        return letters;
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
    return name == letters ? letters : name;
}

// A flag CLDR has no name for: two regional indicators, or a black flag with a region's tag letters.
QString flagName(const QList<char32_t> &codes)
{
    QString letters;
    if (codes.size() == 2 && CharacterClass::isRegionalIndicator(codes[0]) &&
        CharacterClass::isRegionalIndicator(codes[1])) {
        for (char32_t c : codes)
            letters += QChar(u'A' + (c - 0x1F1E6));
    } else if (codes.size() > 3 && codes.first() == kBlackFlag) {
        for (qsizetype i = 1; i + 1 < codes.size(); ++i) {
            if (codes[i] < kTagA || codes[i] > kTagZ)
                return {};
            letters += QChar(u'A' + (codes[i] - kTagA));
        }
    }
    if (letters.size() < 2)
        return {};
    // A region and, for a part of it, the letters of the part (Unicode names no parts in Japanese).
    const QString rest = letters.mid(2);
    return kFlag + QLatin1Char(' ') + regionName(letters.left(2)) +
           (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest);
}

// The Unicode name in katakana, word by word; a word espeak-ng cannot say stays in Latin letters,
// which the voices spell.
QString unicodeName(char32_t c)
{
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    QString out;
    const QString words = QString::fromLatin1(buffer, length).toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString kana = EnglishKana::reading(word);
        out += kana.isEmpty() ? word : kana;
    }
    return out;
}

QString singleName(char32_t c, const CShosaiYomi &dictionary)
{
    const QString self = QString::fromUcs4(&c, 1);
    if (const QString name = table().value(self); !name.isEmpty())
        return name;
    // The dictionary's names are in half-width katakana.
    if (const QString name = dictionary.nameOf(self); !name.isEmpty())
        return KcText::normalized(name);
    // Half a flag is its letter.
    if (CharacterClass::isRegionalIndicator(c))
        return QString(QChar(u'A' + (c - 0x1F1E6)));
    if (c == kReplacement)
        return kReplacementName;
    // Unicode names a kanji by its code, which says nothing to a listener.
    if (CharacterClass::isIdeograph(c))
        return kKanji;
    const QString name = unicodeName(c);
    return name.isEmpty() ? kSymbol : name;
}

// One part of a joined sequence: its own name, else its first character's with the skin tones after.
QString partName(const QList<char32_t> &part, const CShosaiYomi &dictionary)
{
    if (part.isEmpty())
        return {};
    if (const QString name = table().value(text(part)); !name.isEmpty())
        return name;
    QStringList words{singleName(part.first(), dictionary)};
    for (qsizetype i = 1; i < part.size(); ++i) {
        if (CharacterClass::isEmojiModifier(part[i]))
            words.append(singleName(part[i], dictionary));
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString ClusterNames::nameOf(QStringView cluster, const CShosaiYomi &dictionary)
{
    // CLDR writes no presentation selectors, and they change no name.
    QList<char32_t> codes = CharacterClass::codes(cluster);
    codes.removeIf([](char32_t c) { return c == 0xFE0E || c == 0xFE0F; });
    if (codes.isEmpty())
        return {};
    if (const QString name = table().value(text(codes)); !name.isEmpty())
        return name;
    if (codes.size() == 1)
        return singleName(codes.first(), dictionary);
    if (const QString name = flagName(codes); !name.isEmpty())
        return name;
    // A sequence newer than the table (or none Unicode knows): the names of its joined parts.
    QStringList names;
    QList<char32_t> part;
    for (char32_t c : std::as_const(codes)) {
        if (c == kJoiner) {
            names.append(partName(part, dictionary));
            part.clear();
        } else {
            part.append(c);
        }
    }
    names.append(partName(part, dictionary));
    names.removeAll(QString());
    return names.join(QLatin1Char(' '));
}
