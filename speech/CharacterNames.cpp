#include "speech/CharacterNames.h"

#include "speech/CShosaiYomi.h"
#include "speech/EnglishKana.h"
#include "speech/KcText.h"

#include <QList>

#include <unicode/uchar.h>

namespace {

// What a combining mark with no letter before it is called.
const QString kCombining = QStringLiteral("結合文字");

// A skin tone changes the emoji before it; it is no character of its own.
bool isEmojiModifier(char32_t c)
{
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format: // joiners and emoji tags
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

// The Unicode name in katakana, word by word; a word espeak-ng cannot say stays in Latin letters,
// which the voices spell.
QString unicodeName(char32_t c)
{
    // The two halves of a flag are its country's letters.
    if (c >= 0x1F1E6 && c <= 0x1F1FF)
        return QString(QChar(u'A' + (c - 0x1F1E6)));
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

QString nameOf(char32_t c, const CShosaiYomi &dictionary)
{
    // The dictionary's names are in half-width katakana.
    const QString name = dictionary.nameOf(QString::fromUcs4(&c, 1));
    return name.isEmpty() ? unicodeName(c) : KcText::normalized(name);
}

struct Run {
    QString name;
    qint64 count = 0;
};

QString counted(const Run &run)
{
    // As the smooth reading counts a run of one symbol: said again up to three, else counted.
    if (run.count <= 3) {
        QStringList said;
        for (qint64 i = 0; i < run.count; ++i)
            said.append(run.name);
        return said.join(QStringLiteral("、"));
    }
    return run.name + QStringLiteral("が") + QString::number(run.count) + QStringLiteral("個");
}

} // namespace

QString CharacterNames::named(const QString &text, const CShosaiYomi &dictionary)
{
    QList<Run> runs;
    qint64 rest = 0;
    // The character the last run is of (every mark standing alone counts as one), so a run of one
    // character is not looked up again.
    constexpr char32_t kAnyMark = 0xFFFFFFFF;
    constexpr char32_t kNone = 0;
    char32_t last = kNone;
    bool afterCharacter = false; // a mark here belongs to the character before it
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (QChar::isSpace(c)) {
            afterCharacter = false;
            continue;
        }
        if (isInvisible(c))
            continue;
        // Variation selectors are marks too.
        const bool mark = KcText::isMark(c);
        if ((mark || isEmojiModifier(c)) && afterCharacter)
            continue;
        afterCharacter = !mark;
        const char32_t key = mark ? kAnyMark : c;
        if (!runs.isEmpty() && key == last) {
            ++runs.last().count;
            continue;
        }
        // Past the names said, the rest is only counted: a line of millions costs no more than a count.
        if (runs.size() == kMostNames) {
            ++rest;
            last = kNone;
            continue;
        }
        const QString name = mark ? kCombining : nameOf(c, dictionary);
        if (name.isEmpty())
            continue;
        last = key;
        if (!runs.isEmpty() && runs.last().name == name)
            ++runs.last().count;
        else
            runs.append({name, 1});
    }
    QStringList said;
    for (const Run &run : std::as_const(runs))
        said.append(counted(run));
    if (rest > 0)
        said.append(QStringLiteral("ほか") + QString::number(rest) + QStringLiteral("個"));
    return said.join(QStringLiteral("、"));
}
