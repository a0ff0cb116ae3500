#include "speech/SymbolsAmongWords.h"

#include "speech/CharacterClass.h"
#include "speech/CharacterNames.h"
#include "speech/Graphemes.h"
#include "speech/KcText.h"
#include "speech/ReadingRewriter.h"
#include "speech/ReadingTables.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

#include <unicode/uchar.h>

namespace {

using CharacterClass::kEmojiSelector;
using CharacterClass::kFractionSlash;
using CharacterClass::kKeycap;
using CharacterClass::kTextSelector;
using CharacterClass::kZeroWidthJoiner;

// Marks Unicode counts as punctuation that say something where they stand.
const QString kReferenceMarks = QStringLiteral("※†‡§¶⁂‰‱");
// What the program joins a headline's author and date with ("■名前:", "■10月15日"), and what
// encloses the text of a feed's registration link.
const QChar kHeadlineJoin = u'■';
const QString kAuthorAfterJoin = QStringLiteral("名前:");
const QString kFeedLinkText = QStringLiteral("ここでリターンキーを押すと拡張モジュールに登録");

bool isNameableSymbol(char32_t c)
{
    switch (u_charType(UChar32(c))) {
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
        return true;
    default:
        return c < 0x10000 && kReferenceMarks.contains(QChar(char16_t(c)));
    }
}

// A character the eye sees that no voice can read: an icon font's, or one newer than the character
// tables (an emoji the fonts know before ICU does).
bool isShownUnknown(char32_t c)
{
    const CharacterClass::Kind kind = CharacterClass::kindOf(c);
    return kind == CharacterClass::Kind::PrivateUse || kind == CharacterClass::Kind::Unassigned;
}

// Whether a code point may begin what is named, or make an emoji of the character before it.
bool mayBeginName(char32_t c)
{
    return c == kEmojiSelector || c == kKeycap || isNameableSymbol(c) || CharacterClass::isEmojiPresentation(c) ||
           isShownUnknown(c);
}

// Whether a code point belongs to what the eye sees as one with the character before it: a mark, a
// selector, a joiner and the tag letters of a region's flag (and what the joiner joins).
bool mayJoinName(char32_t c)
{
    return mayBeginName(c) || c == kZeroWidthJoiner || c == kTextSelector || (c >= 0xE0020 && c <= 0xE007F) ||
           CharacterClass::isMark(c) || (c >= 0x80 && CharacterClass::isEmoji(c));
}

// What the eye sees as a colour emoji, which a voice leaves out among words: a character shown so
// by default, or by its selector, a flag, a keycap. A digit with a selector but no keycap is a digit.
bool isColourEmoji(QStringView cluster)
{
    const char32_t first = CharacterClass::codeAt(cluster, 0);
    if (CharacterClass::isEmojiPresentation(first) || CharacterClass::isRegionalIndicator(first))
        return true;
    if (!CharacterClass::isEmoji(first))
        return false;
    if (cluster.contains(QChar(char16_t(kKeycap))))
        return true;
    return first >= 0x80 && cluster.contains(QChar(char16_t(kEmojiSelector)));
}

// A "■" the program put between a headline and its author or date, or around a feed link's text: a
// pause, as it always was, and no symbol of the text.
bool isJoinMark(QStringView text, qsizetype at)
{
    if (text.at(at) != kHeadlineJoin)
        return false;
    const QStringView after = text.mid(at + 1);
    if (after.startsWith(kAuthorAfterJoin) || after.startsWith(kFeedLinkText) || text.left(at).endsWith(kFeedLinkText))
        return true;
    // A date: "10月15日".
    qsizetype i = 0;
    while (i < after.size() && i < 2 && after.at(i).isDigit())
        ++i;
    return i > 0 && after.mid(i).startsWith(u'月');
}

// A kanji, a katakana or a Latin letter: what a name before it could run into, where a particle or
// an ending in hiragana joins the name as it would the word it stands for.
bool startsWord(char32_t c)
{
    if (CharacterClass::isIdeograph(c) || (c >= 0x30A1 && c <= 0x30FA))
        return true;
    return c < 0x10000 && QChar(char16_t(c)).isLetter() && QChar::script(c) == QChar::Script_Latin;
}

class Walk
{
public:
    Walk(const QString &text, const CShosaiYomi &dictionary)
        : m_text(text), m_dictionary(dictionary), m_tables(ReadingTables::shared())
    {}

    QString named()
    {
        qsizetype width = 1;
        for (qsizetype i = 0; i < m_text.size(); i += width) {
            const char32_t c = CharacterClass::codeAt(m_text, i, &width);
            if (!mayBeginName(c))
                continue;
            // A selector or a keycap's mark belongs to the character before it.
            qsizetype from = i;
            if ((c == kEmojiSelector || c == kKeycap) && i > m_copied)
                from = i - (m_text.at(i - 1).isLowSurrogate() && i - 1 > m_copied ? 2 : 1);
            qsizetype to = i + width;
            qsizetype next = 1;
            while (to < m_text.size() && mayJoinName(CharacterClass::codeAt(m_text, to, &next)))
                to += next;
            width = std::max(stretch(from, to) - i, width);
        }
        if (m_copied == 0)
            return m_text;
        m_out += QStringView(m_text).mid(m_copied);
        return m_out;
    }

private:
    // Walks the clusters of [from, to), naming each run of those a voice would pass over; gives where
    // the walk ended.
    qsizetype stretch(qsizetype from, qsizetype to)
    {
        if (!m_clusters)
            m_clusters.emplace(m_text);
        m_out += QStringView(m_text).mid(m_copied, from - m_copied);
        m_copied = from;
        QList<QStringView> run;
        qsizetype at = from;
        while (at < to) {
            const QStringView cluster = m_clusters->at(at);
            if (cluster.isEmpty())
                break;
            if (isNamed(cluster, at)) {
                run.append(cluster);
            } else {
                flush(run, at);
                m_out += cluster;
            }
            at += cluster.size();
            m_copied = at;
        }
        flush(run, at);
        return at;
    }

    bool isNamed(QStringView cluster, qsizetype at) const
    {
        const char32_t first = CharacterClass::codeAt(cluster, 0);
        if (isColourEmoji(cluster) || isShownUnknown(first))
            return true;
        return isNameableSymbol(first) && !isJoinMark(m_text, at) && !isRead(cluster, at);
    }

    // Whether the reading rules of the voices read a symbol: the reading tables, Open JTalk by
    // itself, or a unit's name after a number.
    bool isRead(QStringView cluster, qsizetype at) const
    {
        QString plain = cluster.toString();
        plain.remove(QChar(char16_t(kTextSelector)));
        plain = KcText::normalized(plain);
        const QList<char32_t> codes = CharacterClass::codes(plain);
        if (codes.size() == 1 &&
            (m_tables.hasSymbol(codes.first()) || !m_tables.openJTalkReading(codes.first()).isEmpty()))
            return true;
        // A sign read as minus (▲3.5, −5), and the fraction slash and a minus sign read as a hyphen
        // between digits (2⁄3, 03−1234−5678).
        if (ReadingRewriter::isMinusSign(m_text, at))
            return true;
        const bool afterNumber = at > 0 && m_text.at(at - 1).isDigit();
        const qsizetype end = at + cluster.size();
        const bool beforeNumber = end < m_text.size() && m_text.at(end).isDigit();
        if (codes == QList<char32_t>{kFractionSlash})
            return afterNumber && beforeNumber;
        // A minus sign after a name in Latin letters is its hyphen too (U−23, A−1).
        if (plain == QLatin1String("-")) {
            const char16_t prev = at > 0 ? m_text.at(at - 1).unicode() : 0;
            const bool afterLatin = (prev < 0x80 || (prev >= 0xFF21 && prev <= 0xFF5A)) && QChar(prev).isLetter();
            return (afterNumber || afterLatin) && beforeNumber;
        }
        qsizetype length = 0;
        return afterNumber && m_tables.counterAt(plain, 0, &length) && length == plain.size();
    }

    // Names the run that ends at `end`, where it stands.
    void flush(QList<QStringView> &run, qsizetype end)
    {
        if (run.isEmpty())
            return;
        const QString names = CharacterNames::namesOf(run, m_dictionary, &m_known);
        // A currency's name makes one word with the next (₩安 ウォン安), as the currency's does.
        const bool currency = u_charType(UChar32(CharacterClass::codeAt(run.last(), 0))) == U_CURRENCY_SYMBOL;
        run.clear();
        if (names.isEmpty())
            return;
        // A name that ends or begins with a digit ("囲み数字 1") does not run into a number beside it.
        if (!m_out.isEmpty() && m_out.back().isDigit() && names.front().isDigit())
            m_out += QLatin1Char(' ');
        m_out += names;
        if (end < m_text.size() && m_text.at(end).isDigit() && names.back().isDigit())
            m_out += QLatin1Char(' ');
        // Nor into a word after it, with a pause as between names: "☂雨" is not the one word "傘雨"
        // (カサウ). A space would not do: MeCab reads past it. A keycap's digit is a number before
        // its counter (1️⃣位).
        if (!currency && !names.back().isDigit() && end < m_text.size() &&
            startsWord(CharacterClass::codeAt(m_text, end)))
            m_out += QStringLiteral("、");
    }

    const QString &m_text;
    const CShosaiYomi &m_dictionary;
    const ReadingTables &m_tables;
    std::optional<Graphemes> m_clusters;
    QHash<QString, QString> m_known;
    QString m_out;
    qsizetype m_copied = 0;
};

} // namespace

QString SymbolsAmongWords::named(const QString &text, const CShosaiYomi &dictionary)
{
    return Walk(text, dictionary).named();
}
