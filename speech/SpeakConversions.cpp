#include "speech/SpeakRoutine.h"

#include "platform/RegExp.h"

namespace GlobalDef
{

namespace
{

// Full-width forms of U+FF61 to U+FF9F, in code order.
const QString kWideKana =
    QStringLiteral("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
                   "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
constexpr char16_t kFirstHalfKana = 0xFF61;
constexpr char16_t kLastHalfKana = 0xFF9F;
constexpr char16_t kVoicedMark = 0xFF9E;
constexpr char16_t kSemiVoicedMark = 0xFF9F;

// Longer texts are handed to the IME in pieces of this many characters.
constexpr qsizetype kImePieceLength = 90;

bool isHalfKana(QChar c, char16_t first)
{
    return c.unicode() >= first && c.unicode() <= kLastHalfKana;
}

QChar wideKana(QChar c)
{
    return kWideKana.at(c.unicode() - kFirstHalfKana);
}

// A full-width kana with a voiced or semi-voiced mark, as one character where there is one.
QString joinMark(QChar kana, QChar mark)
{
    static const QString voicedBases = QStringLiteral("カキクケコサシスセソタチツテトハヒフヘホ");
    static const QString semiVoicedBases = QStringLiteral("ハヒフヘホ");
    if (mark.unicode() == kVoicedMark) {
        if (voicedBases.contains(kana))
            return QChar(kana.unicode() + 1);
        if (kana == QChar(0x30A6))
            return QString(QChar(0x30F4));
    } else if (semiVoicedBases.contains(kana)) {
        return QChar(kana.unicode() + 2);
    }
    return QString(kana) + wideKana(mark);
}

// Half-width kana from `first` on become full width; the mark after one is joined in.
QString widenKana(const QString &text, char16_t first, QString (*other)(QChar))
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isHalfKana(c, first)) {
            out += other(c);
            continue;
        }
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (next.unicode() == kVoicedMark || next.unicode() == kSemiVoicedMark) {
            out += joinMark(wideKana(c), next);
            ++i;
        } else {
            out += wideKana(c);
        }
    }
    return out;
}

QString unchanged(QChar c)
{
    return QString(c);
}

QString wideOther(QChar c)
{
    const char16_t u = c.unicode();
    if (u == 0x20)
        return QString(QChar(0x3000));
    if (u >= 0x21 && u <= 0x7E)
        return QString(QChar(char16_t(u + 0xFEE0)));
    switch (u) {
    case 0xA2:
        return QString(QChar(0xFFE0));
    case 0xA3:
        return QString(QChar(0xFFE1));
    case 0xA5:
        return QString(QChar(0xFFE5));
    case 0xA6:
        return QString(QChar(0xFFE4));
    case 0xAC:
        return QString(QChar(0xFFE2));
    case 0xAF:
        return QString(QChar(0xFFE3));
    default:
        return QString(c);
    }
}

// The IME's division of a text into converted clauses, a "|" after each that stayed hiragana.
// Without an IME to ask, the text is read as it is.
QString divideStringClause(const QString &piece)
{
    return piece;
}

} // namespace

QString Widen_HankakuKana(const QString &text)
{
    // The half-width punctuation before ｦ stays as it is.
    return widenKana(text, 0xFF66, unchanged);
}

QString toFullWidth(const QString &text)
{
    return widenKana(text, kFirstHalfKana, wideOther);
}

QString Convert_LongHiragana(const QString &text)
{
    static RegExp longRun;
    longRun.Pattern = QStringLiteral("[ぁ-ん]{22,}");
    if (!longRun.Test(text))
        return text;
    QString result;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = qMin(kImePieceLength, text.size() - start);
        // Never cut between the two halves of a character.
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate())
            --length;
        result += divideStringClause(text.mid(start, length));
        start += length;
    }
    return result;
}

} // namespace GlobalDef
