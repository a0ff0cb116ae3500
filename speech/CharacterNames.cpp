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
qsizetype headLength(const QString &text)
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

// Whether a code point may begin or make a colour emoji: a quick test that spares the walk through a
// text's clusters for the texts (nearly all) with none.
bool mayBeEmoji(char32_t c)
{
    return (c >= 0x231A && c <= 0x2B55) || c >= 0x1F000 || c == 0xFE0F || c == 0x20E3;
}

// What the eye sees as a colour emoji, which a voice leaves out among words: a character shown so
// by default, or by its selector, a flag, a keycap. Symbols shown as text (→, ★, ©) are not, for
// the reading rules read them among words.
bool isEmoji(QStringView cluster)
{
    const char32_t first = CharacterClass::codeAt(cluster, 0);
    if (CharacterClass::isEmojiPresentation(first) || CharacterClass::isRegionalIndicator(first))
        return true;
    return cluster.contains(QChar(0xFE0F)) || cluster.contains(QChar(0x20E3));
}

// `text`, which has words to say, with each run of emoji in it named where it stands; past
// kMostNames runs the rest are left as they are.
QString emojiNamed(const QString &text, const CShosaiYomi &dictionary)
{
    qsizetype width = 1;
    qsizetype i = 0;
    while (i < text.size() && !mayBeEmoji(CharacterClass::codeAt(text, i, &width)))
        i += width;
    if (i == text.size())
        return text;
    QString out;
    qsizetype runFrom = -1;
    qsizetype at = 0;
    int runs = 0;
    const auto endRun = [&] {
        if (runFrom >= 0)
            out += CharacterNames::named(text.mid(runFrom, at - runFrom), dictionary);
        runFrom = -1;
    };
    Graphemes clusters(text);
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

// One part of a text the program joined: a title of symbols after a list's head is named, and so is
// a part of nothing but symbols ("★★★" before "■" and a date); the rest as it is.
QString partSpoken(const QString &part, const CShosaiYomi &dictionary)
{
    const qsizetype head = headLength(part);
    if (head == part.size() || OpenJTalkText::hasSpeech(QStringView(part).mid(head)))
        return part;
    const QString name = CharacterNames::named(part.mid(head), dictionary);
    // A blank part among words is no title to announce.
    return head == 0 && name == kBlank ? part : part.left(head) + name;
}

// `text`, which has words to say, cut where the program joins what it says: before each "■" of a
// headline's author and date, and after each "、" that a list's item number follows.
QString partsSpoken(const QString &text, const CShosaiYomi &dictionary)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool cut = i == text.size() || text.at(i) == u'■' ||
                         (text.at(i) == u'、' && headLength(text.mid(i + 1, kLongestHead)) > 0);
        if (!cut)
            continue;
        out += partSpoken(text.mid(from, i - from), dictionary);
        if (i < text.size())
            out += text.at(i);
        from = i + 1;
    }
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
