#include "speech/ClusterNames.h"

#include "speech/CShosaiYomi.h"
#include "speech/CharacterClass.h"
#include "speech/EnglishKana.h"
#include "speech/KcText.h"
#include "speech/ReadingTables.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/uscript.h>

namespace {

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
// What a circled character's name begins with.
const QString kCircled = QStringLiteral("丸囲み");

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

QString singleName(char32_t c, const CShosaiYomi &dictionary);

// Whether a letter or digit is of the writing the Japanese voices read: kana, kanji, Latin, digits.
bool isReadLetter(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(UChar32(c), &status)) {
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HAN:
    case USCRIPT_LATIN:
    case USCRIPT_COMMON:
        return true;
    default:
        return !CharacterClass::isSpeech(c);
    }
}

// A name from the character's compatibility form, which Unicode gives for one that is another drawn
// differently: a circled one is that one circled (ⓐ 丸囲みa), a squared word is its letters (㌷ ペソ),
// a radical is its kanji's reading (⾚ セキ, for Open JTalk knows few of them as words), a small or
// wide symbol is the symbol's name. Letters the voices do not read (a parenthesized Hangul) give none.
QString formName(char32_t c, const CShosaiYomi &dictionary)
{
    const QString self = QString::fromUcs4(&c, 1);
    const QString form = self.normalized(QString::NormalizationForm_KC);
    if (form == self || form.isEmpty())
        return {};
    const QList<char32_t> codes = CharacterClass::codes(form);
    if (!std::all_of(codes.cbegin(), codes.cend(), isReadLetter))
        return {};
    const bool letters = std::any_of(codes.cbegin(), codes.cend(), CharacterClass::isSpeech);
    QString name = letters || codes.size() != 1 ? form : singleName(codes.first(), dictionary);
    if (codes.size() == 1 && CharacterClass::isIdeograph(codes.first())) {
        const QString reading = ReadingTables::shared().kanjiReading(codes.first());
        name = reading.isEmpty() ? kKanji : reading;
    }
    if (u_getIntPropertyValue(UChar32(c), UCHAR_DECOMPOSITION_TYPE) == U_DT_CIRCLE)
        return kCircled + name;
    return letters || codes.size() == 1 ? name : QString();
}

// The CLDR name of a character whose Unicode name is this one's less a last word that only says what
// kind of character it is: the symbol this one is drawn as (WHITE HEART SUIT is a WHITE HEART,
// 白いハート; RIGHT PARENTHESIS EXTENSION a RIGHT PARENTHESIS).
QString broaderName(char32_t c)
{
    static const QByteArrayList kKinds = {"SUIT", "SYMBOL", "SIGN", "EXTENSION", "CENTRED", "OPERATOR"};
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0 || length >= int32_t(sizeof buffer))
        return {};
    const QByteArray name(buffer, length);
    const qsizetype space = name.lastIndexOf(' ');
    if (space <= 0 || !kKinds.contains(name.mid(space + 1)))
        return {};
    status = U_ZERO_ERROR;
    const UChar32 broader = u_charFromName(U_UNICODE_CHAR_NAME, name.left(space).constData(), &status);
    if (U_FAILURE(status) || broader < 0)
        return {};
    const char32_t code = char32_t(broader);
    return table().value(QString::fromUcs4(&code, 1));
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
    // Japanese names made from a related character's before the English one, which only sounds it out.
    if (const QString name = formName(c, dictionary); !name.isEmpty())
        return name;
    if (const QString name = broaderName(c); !name.isEmpty())
        return name;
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
    codes.removeIf(
        [](char32_t c) { return c == CharacterClass::kTextSelector || c == CharacterClass::kEmojiSelector; });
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
        if (c == CharacterClass::kZeroWidthJoiner) {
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
