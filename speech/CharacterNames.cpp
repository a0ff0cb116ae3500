#include "speech/CharacterNames.h"

#include "speech/CharacterClass.h"
#include "speech/ClusterNames.h"
#include "speech/Graphemes.h"
#include "speech/OpenJTalkText.h"

#include <QList>
#include <QStringList>

namespace {

// What a combining mark with no letter before it is called, and the characters that show no more
// than that they are there.
const QString kCombining = QStringLiteral("結合文字");
const QString kPrivateUse = QStringLiteral("私用文字");
const QString kUnassigned = QStringLiteral("未定義文字");
const QString kBlank = QStringLiteral("空白");

// What one grapheme cluster shows: `count` characters of one name (a stack of marks with nothing to
// sit on is that many marks), or nothing at all.
struct Seen {
    const QString *fixedName = nullptr; // else the cluster's own name
    qint64 count = 0;
};

qint64 marksIn(QStringView cluster)
{
    qint64 marks = 0;
    qsizetype width = 1;
    for (qsizetype i = 0; i < cluster.size(); i += width) {
        if (CharacterClass::kindOf(CharacterClass::codeAt(cluster, i, &width)) == CharacterClass::Kind::Mark)
            ++marks;
    }
    return marks;
}

Seen seen(QStringView cluster)
{
    // The first character says what the cluster is; what follows it belongs to it.
    switch (CharacterClass::kindOf(CharacterClass::codeAt(cluster, 0))) {
    case CharacterClass::Kind::Space:
    case CharacterClass::Kind::Invisible:
    case CharacterClass::Kind::Mark:
        // Marks after a space, or after nothing, stand alone.
        if (const qint64 marks = marksIn(cluster))
            return {&kCombining, marks};
        return {};
    case CharacterClass::Kind::PrivateUse:
        return {&kPrivateUse, 1};
    case CharacterClass::Kind::Unassigned:
        return {&kUnassigned, 1};
    case CharacterClass::Kind::Letter:
    case CharacterClass::Kind::Modifier:
    case CharacterClass::Kind::Symbol:
        break;
    }
    return {nullptr, 1};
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

constexpr qsizetype kLongestMark = 8;
constexpr qsizetype kLongestNumber = 9;
// The longest head: a number, its space and a bracketed mark.
constexpr qsizetype kLongestHead = kLongestNumber + 1 + kLongestMark + 2;

// The head of a list's line: "12 " and "[未読]" in "12 [未読]見出し", either or both; 0 for none.
qsizetype headLength(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9')
        ++at;
    at = (at > 0 && at < text.size() && text.at(at) == u' ') ? at + 1 : 0;
    if (at < text.size() && text.at(at) == u'[') {
        const qsizetype close = text.indexOf(u']', at + 1);
        if (close > at + 1 && close - at - 1 <= kLongestMark)
            at = close + 1;
    }
    return at;
}

// Whether a code point may begin or make a colour emoji: a quick test that spares the walk through
// clusters for the text (nearly all of it) around.
bool mayBeEmoji(char32_t c)
{
    return (c >= 0x231A && c <= 0x2B55) || c >= 0x1F000 || c == 0xFE0F || c == 0x20E3;
}

// Whether a code point makes an emoji of its cluster: shown as one by default, half a flag, a
// presentation selector, a keycap's mark.
bool startsEmoji(char32_t c)
{
    return mayBeEmoji(c) && (c == 0xFE0F || c == 0x20E3 || CharacterClass::isEmojiPresentation(c) ||
                             CharacterClass::isRegionalIndicator(c));
}

// Whether a code point may be part of an emoji after its first: the joiner and the tag letters too.
bool mayJoinEmoji(char32_t c)
{
    return mayBeEmoji(c) || c == 0x200D || (c >= 0xE0020 && c <= 0xE007F);
}

// What the eye sees as a colour emoji, which a voice leaves out among words: a character shown so
// by default, or by its selector, a flag, a keycap. Symbols shown as text (→, ★, ©) are not, for
// the reading rules read them among words.
bool isEmoji(QStringView cluster)
{
    const char32_t first = CharacterClass::codeAt(cluster, 0);
    if (CharacterClass::isEmojiPresentation(first) || CharacterClass::isRegionalIndicator(first))
        return true;
    return CharacterClass::isEmoji(first) && (cluster.contains(QChar(0xFE0F)) || cluster.contains(QChar(0x20E3)));
}

// A stretch of text that may hold emoji with each run of emoji in it named, while `runs` (those named
// so far) is short of kMostNames; the rest as it is.
QString stretchNamed(QStringView stretch, int &runs, const CShosaiYomi &dictionary)
{
    QString out;
    qsizetype runFrom = -1;
    qsizetype at = 0;
    const auto endRun = [&] {
        if (runFrom >= 0)
            out += CharacterNames::named(stretch.mid(runFrom, at - runFrom).toString(), dictionary);
        runFrom = -1;
    };
    Graphemes clusters(stretch);
    for (QStringView cluster = clusters.next(); !cluster.isEmpty(); at += cluster.size(), cluster = clusters.next()) {
        if (runFrom < 0 && runs < CharacterNames::kMostNames && isEmoji(cluster)) {
            runFrom = at;
            ++runs;
        } else if (runFrom >= 0 && !isEmoji(cluster)) {
            endRun();
        }
        if (runFrom < 0)
            out += cluster;
    }
    endRun();
    return out;
}

// `text`, which has words to say, with each run of emoji in it named where it stands; past
// kMostNames runs the rest are left as they are. Only the stretches that may hold emoji are walked
// cluster by cluster, so a long text costs one look at each character.
QString emojiNamed(const QString &text, const CShosaiYomi &dictionary)
{
    QString out;
    qsizetype copied = 0;
    int runs = 0;
    // Stretches that turn out to hold no emoji (a selector after a letter) are walked no more than so.
    int walked = 0;
    qsizetype width = 1;
    for (qsizetype i = 0;
         i < text.size() && runs < CharacterNames::kMostNames && walked < 2 * CharacterNames::kMostNames; i += width) {
        const char32_t c = CharacterClass::codeAt(text, i, &width);
        if (!startsEmoji(c))
            continue;
        ++walked;
        // A selector or a keycap's mark belongs to the character before it.
        qsizetype from = i;
        if ((c == 0xFE0F || c == 0x20E3) && i > copied)
            from = i - (i - 1 > copied && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate() ? 2 : 1);
        qsizetype to = i + width;
        qsizetype next = 1;
        while (to < text.size() && mayJoinEmoji(CharacterClass::codeAt(text, to, &next)))
            to += next;
        out += QStringView(text).mid(copied, from - copied);
        out += stretchNamed(QStringView(text).mid(from, to - from), runs, dictionary);
        copied = to;
        width = to - i;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// One part of a text the program joined, named when it is a title of symbols after a list's head or
// a part of nothing but symbols ("★★★" before "■" and a date); null when it is said as it is.
QString partNamed(QStringView part, const CShosaiYomi &dictionary)
{
    const qsizetype head = headLength(part);
    if (head == part.size() || OpenJTalkText::hasSpeech(part.mid(head)))
        return {};
    const QString name = CharacterNames::named(part.mid(head).toString(), dictionary);
    // A blank part among words is no title to announce.
    if (head == 0 && name == kBlank)
        return {};
    return part.left(head).toString() + name;
}

// `text`, which has words to say, cut where the program joins what it says: before each "■" of a
// headline's author and date, and after each "、" that a list's item number follows. The program
// joins a few parts; past kMostParts the rest is left as it is, so a text of a million costs a glance.
QString partsSpoken(const QString &text, const CShosaiYomi &dictionary)
{
    constexpr int kMostParts = 64;
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    int named = 0;
    int parts = 0;
    for (qsizetype i = 0; i <= text.size() && parts < kMostParts; ++i) {
        const bool cut = i == text.size() || text.at(i) == u'■' ||
                         (text.at(i) == u'、' && headLength(QStringView(text).mid(i + 1).left(kLongestHead)) > 0);
        if (!cut)
            continue;
        ++parts;
        if (const QString said = partNamed(QStringView(text).mid(from, i - from), dictionary); !said.isNull()) {
            out += QStringView(text).mid(copied, from - copied);
            out += said;
            copied = i;
            ++named;
        }
        from = i + 1;
    }
    if (named == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

QString CharacterNames::spoken(const QString &text, const CShosaiYomi &dictionary)
{
    if (text.isEmpty())
        return text;
    if (!OpenJTalkText::hasSpeech(text))
        return named(text, dictionary);
    // The item number, the unread mark and the date do not hide a title of emoji or symbols.
    return emojiNamed(partsSpoken(text, dictionary), dictionary);
}

QString CharacterNames::named(const QString &text, const CShosaiYomi &dictionary)
{
    QList<Run> runs;
    qint64 rest = 0;
    // What the last run is of (a cluster, or one of the fixed names), so a run of one character is
    // not named again.
    QString lastKey;
    Graphemes clusters(text);
    for (QStringView cluster = clusters.next(); !cluster.isEmpty(); cluster = clusters.next()) {
        const Seen s = seen(cluster);
        if (s.count == 0)
            continue;
        const QStringView key = s.fixedName ? QStringView(*s.fixedName) : cluster;
        if (!runs.isEmpty() && !lastKey.isEmpty() && key == lastKey) {
            runs.last().count += s.count;
            continue;
        }
        // Past the names said, the rest is only counted: a line of millions costs no more than a count.
        if (runs.size() == kMostNames) {
            rest += s.count;
            lastKey.clear();
            continue;
        }
        const QString name = s.fixedName ? *s.fixedName : ClusterNames::nameOf(cluster, dictionary);
        if (name.isEmpty())
            continue;
        lastKey = key.toString();
        if (!runs.isEmpty() && runs.last().name == name)
            runs.last().count += s.count;
        else
            runs.append({name, s.count});
    }
    if (runs.isEmpty())
        return text.isEmpty() ? QString() : kBlank;
    QStringList said;
    for (const Run &run : std::as_const(runs))
        said.append(counted(run));
    if (rest > 0)
        said.append(QStringLiteral("ほか") + QString::number(rest) + QStringLiteral("個"));
    return said.join(QStringLiteral("、"));
}
