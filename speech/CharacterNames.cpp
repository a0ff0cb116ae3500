#include "speech/CharacterNames.h"

#include "speech/CharacterClass.h"
#include "speech/ClusterNames.h"
#include "speech/Graphemes.h"
#include "speech/OpenJTalkText.h"
#include "speech/SymbolsAmongWords.h"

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
// sit on is that many marks), or nothing at all; `from` is where what it shows begins in it.
struct Seen {
    const QString *fixedName = nullptr; // else the name of the cluster from `from` on
    qint64 count = 0;
    qsizetype from = 0;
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
    // The first character that shows says what the cluster is; what follows it belongs to it. A
    // space, a joiner or a selector before it (which a cluster may begin with) shows nothing.
    qsizetype at = 0;
    qsizetype width = 1;
    for (; at < cluster.size(); at += width) {
        switch (CharacterClass::kindOf(CharacterClass::codeAt(cluster, at, &width))) {
        case CharacterClass::Kind::Space:
        case CharacterClass::Kind::Invisible:
            continue;
        case CharacterClass::Kind::Mark:
            // Marks after a space, or after nothing, stand alone.
            return {&kCombining, marksIn(cluster), at};
        case CharacterClass::Kind::PrivateUse:
            return {&kPrivateUse, 1, at};
        case CharacterClass::Kind::Unassigned:
            return {&kUnassigned, 1, at};
        case CharacterClass::Kind::Letter:
        case CharacterClass::Kind::Modifier:
        case CharacterClass::Kind::Symbol:
            return {nullptr, 1, at};
        }
    }
    return {};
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
    return SymbolsAmongWords::named(partsSpoken(text, dictionary), dictionary);
}

QString CharacterNames::named(const QString &text, const CShosaiYomi &dictionary)
{
    QList<QStringView> clusters;
    Graphemes walk(text);
    for (QStringView cluster = walk.next(); !cluster.isEmpty(); cluster = walk.next())
        clusters.append(cluster);
    const QString said = namesOf(clusters, dictionary);
    return said.isEmpty() && !text.isEmpty() ? kBlank : said;
}

QString CharacterNames::namesOf(const QList<QStringView> &clusters, const CShosaiYomi &dictionary,
                                QHash<QString, QString> *known)
{
    // A name found once is looked up again, where a text names the same character again and again.
    const auto nameOf = [&](QStringView cluster) {
        if (!known)
            return ClusterNames::nameOf(cluster, dictionary);
        const QString key = cluster.toString();
        auto it = known->constFind(key);
        if (it == known->constEnd())
            it = known->insert(key, ClusterNames::nameOf(cluster, dictionary));
        return *it;
    };
    QList<Run> runs;
    qint64 rest = 0;
    // What the last run is of (a cluster, or one of the fixed names), so a run of one character is
    // not named again.
    QString lastKey;
    for (QStringView whole : clusters) {
        const Seen s = seen(whole);
        if (s.count == 0)
            continue;
        const QStringView cluster = whole.mid(s.from);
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
        const QString name = s.fixedName ? *s.fixedName : nameOf(cluster);
        if (name.isEmpty())
            continue;
        lastKey = key.toString();
        if (!runs.isEmpty() && runs.last().name == name)
            runs.last().count += s.count;
        else
            runs.append({name, s.count});
    }
    QStringList said;
    for (const Run &run : std::as_const(runs))
        said.append(counted(run));
    if (rest > 0)
        said.append(QStringLiteral("ほか") + QString::number(rest) + QStringLiteral("個"));
    return said.join(QStringLiteral("、"));
}
