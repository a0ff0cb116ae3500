#include "speech/KcText.h"

#include "speech/CharacterClass.h"
#include "speech/NumberForms.h"

#include <unicode/uchar.h>

#include <cmath>

namespace {

constexpr char32_t kMinusSign = 0x2212;

// `text` with every run of combining marks past kKeptMarks left out.
QString marksCut(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    int marks = 0;
    qsizetype width = 1;
    for (qsizetype i = 0; i < text.size(); i += width) {
        const char32_t code = CharacterClass::codeAt(text, i, &width);
        marks = CharacterClass::isMark(code) ? marks + 1 : 0;
        if (marks <= KcText::kKeptMarks)
            kept.append(QStringView(text).mid(i, width));
    }
    return kept;
}

bool isDigit(char32_t c)
{
    return u_charType(UChar32(c)) == U_DECIMAL_DIGIT_NUMBER;
}

int decompositionOf(char32_t c)
{
    return u_getIntPropertyValue(UChar32(c), UCHAR_DECOMPOSITION_TYPE);
}

// The whole number a character stands for in digits ("12" for Ⅻ and ⑫), or nothing for one that is
// no number, a digit of its own, a kanji numeral, a fraction or a power.
QString valueOf(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    if ((type != U_OTHER_NUMBER && type != U_LETTER_NUMBER) || CharacterClass::isIdeograph(c))
        return {};
    const int decomposition = decompositionOf(c);
    if (decomposition == U_DT_SUPER || decomposition == U_DT_SUB || decomposition == U_DT_FRACTION)
        return {};
    const double value = u_getNumericValue(UChar32(c));
    if (value == U_NO_NUMERIC_VALUE || value < 0 || value != std::floor(value) || value > 1e12)
        return {};
    return QString::number(qint64(value));
}

// Whether the character at `i` is a superscript digit (², ³); `width` gets its length.
bool isSuperscriptDigit(const QString &text, qsizetype i, qsizetype *width = nullptr)
{
    const char32_t c = CharacterClass::codeAt(text, i, width);
    if (decompositionOf(c) != U_DT_SUPER)
        return false;
    const QString plain = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
    return plain.size() == 1 && isDigit(plain.front().unicode());
}

// What is built up, with what the last piece asks of a digit that follows it.
struct Out {
    QString text;
    bool apart = false; // the last piece was a number that a following digit must not join

    bool endsWithDigit() const
    {
        return !text.isEmpty() && !text.back().isSurrogate() && isDigit(text.back().unicode());
    }
    void append(QStringView piece, char32_t first)
    {
        if (apart && isDigit(first))
            text += QLatin1Char(' ');
        apart = false;
        text += piece;
    }
    // A number of its own: set apart from a digit before it and after it.
    void appendNumber(const QString &digits)
    {
        if (endsWithDigit())
            text += QLatin1Char(' ');
        text += digits;
        apart = true;
    }
};

// "1⁄2" as it is read, "2分の1"; after a whole number "と" first ("1と2分の1").
void appendFraction(Out &out, QStringView numerator, QStringView denominator)
{
    if (out.endsWithDigit())
        out.text += QStringLiteral("と");
    out.text += denominator;
    out.text += QStringLiteral("分の");
    out.text += numerator;
    out.apart = true;
}

} // namespace

namespace KcText {

QString normalized(const QString &text)
{
    return NumberForms::rewritten(normalizedAsWritten(text));
}

QString normalizedAsWritten(const QString &text)
{
    const QString kept = marksCut(text);
    Out out;
    out.text.reserve(kept.size());
    qsizetype width = 1;
    for (qsizetype i = 0; i < kept.size(); i += width) {
        const char32_t c = CharacterClass::codeAt(kept, i, &width);
        const QStringView self = QStringView(kept).mid(i, width);
        if (c < 0x80) {
            out.append(self, c);
            continue;
        }
        // The minus sign is the hyphen-minus of Japanese text (CP932's full-width one read through
        // JIS's table): 03−1234−5678 is a telephone number and 3−2 a score, as with "-".
        if (c == kMinusSign) {
            out.append(u"-", U'-');
            continue;
        }
        // So is a dash between numbers (1990—2000, 3–5): Open JTalk says a number before any other
        // dash digit by digit.
        if (c >= 0x2010 && c <= 0x2015 && out.endsWithDigit() && i + 1 < kept.size() &&
            isDigit(CharacterClass::codeAt(kept, i + 1))) {
            out.append(u"-", U'-');
            continue;
        }
        if (const QString digits = valueOf(c); !digits.isEmpty()) {
            out.appendNumber(digits);
            continue;
        }
        const int decomposition = decompositionOf(c);
        if (decomposition == U_DT_FRACTION) {
            const QString parts = self.toString().normalized(QString::NormalizationForm_KD);
            const qsizetype slash = parts.indexOf(QChar(char16_t(CharacterClass::kFractionSlash)));
            if (slash > 0 && slash + 1 < parts.size()) {
                appendFraction(out, QStringView(parts).left(slash), QStringView(parts).mid(slash + 1));
                continue;
            }
        } else if (decomposition == U_DT_SUPER && out.endsWithDigit() && isSuperscriptDigit(kept, i)) {
            // A power: all the superscript digits that follow the number.
            QString power;
            qsizetype next = i;
            for (qsizetype step = 1; next < kept.size() && isSuperscriptDigit(kept, next, &step); next += step)
                power += QStringView(kept).mid(next, step).toString().normalized(QString::NormalizationForm_KC);
            out.text += QStringLiteral("の") + power + QStringLiteral("乗");
            out.apart = true;
            width = next - i;
            continue;
        }
        const QString plain = self.toString().normalized(QString::NormalizationForm_KC);
        const char32_t first = plain.isEmpty() ? c : CharacterClass::codeAt(plain, 0);
        // A subscript digit after a number is a number of its own.
        if (!isDigit(c) && isDigit(first) && out.endsWithDigit())
            out.apart = true;
        out.append(self, first);
    }
    return out.text.normalized(QString::NormalizationForm_KC);
}

QString folded(const QString &text)
{
    return marksCut(text).normalized(QString::NormalizationForm_KC);
}

} // namespace KcText
