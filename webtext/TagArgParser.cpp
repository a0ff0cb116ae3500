/*
 * Turns the attribute text of start tags into chains of steps, each step a name or a value kept as
 * a range of the text, and answers value look-ups over those chains. parse() reads the first name
 * itself and hands the rest to nodeFor(). nodeFor() makes steps through makeStep() and readName()
 * until it meets a step already made at the same position and state, found through one StepIndex
 * per state; the two chains then join and share one end. For each character set, nextIn() keeps
 * its last search so that forward walks do not scan again. value() compares names with nameIs()
 * and lowerCase(), and firstNamed() remembers long chains per name. reset() must come before
 * parse(), and value() does not need the step tables that finishParsing() frees.
 */
#include "webtext/TagArgParser.h"

#include "webtext/TextTrim.h"

#include <algorithm>

namespace {

bool isNameEnd(QChar c)
{
    return TextTrim::isBlank(c) || c == u'=' || c == u'>';
}

bool isValueEnd(QChar c)
{
    return TextTrim::isBlank(c) || c == u'>';
}

bool isDoubleQuote(QChar c)
{
    return c == u'"';
}

bool isSingleQuote(QChar c)
{
    return c == u'\'';
}

// After a value only an ASCII letter starts the next name.
bool isNameStartOrEnd(QChar c)
{
    const char16_t u = c.unicode();
    // Any other character after a value, such as a stray quote or a digit, is passed over by
    // makeStep().
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'>';
}

// Packs a position and a State into one key, which nodeFor() splits again as key / 3 and key % 3;
// position 10 in AfterValue gives 32.
qint64 keyOf(qint32 pos, int state)
{
    return qint64(pos) * 3 + state;
}

} // namespace

qsizetype TagArgParser::StepIndex::heldBytes() const
{
    return qsizetype(m_slots.capacity() * sizeof(Slot));
}

size_t TagArgParser::StepIndex::slotOf(qint32 pos) const
{
    // Positions come in runs; mixing spreads them over the table.
    const quint64 mixed = quint64(quint32(pos)) * 0x9E3779B97F4A7C15ull;
    // The table's size is a power of two (64, then doubled), so the mask wraps the probe; find()
    // checks for an empty table first, and insert() grows one before it probes.
    const size_t mask = m_slots.size() - 1;
    // The upper half of the product picks the slot, and probing goes forward until a slot holds
    // this position or is empty; an empty one exists because the table is kept at most half full.
    size_t slot = size_t(mixed >> 32) & mask;
    while (m_slots[slot].pos >= 0 && m_slots[slot].pos != pos)
        slot = (slot + 1) & mask;
    return slot;
}

qint32 TagArgParser::StepIndex::find(qint32 pos) const
{
    // An empty slot holds node -1, so a miss answers -1 with no separate check.
    return m_slots.empty() ? -1 : m_slots[slotOf(pos)].node;
}

void TagArgParser::StepIndex::insert(qint32 pos, qint32 node)
{
    // At most half full, so a search meets an empty slot soon.
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    Slot &slot = m_slots[slotOf(pos)];
    // Inserting a position already held replaces its node without counting the slot again.
    if (slot.pos < 0)
        ++m_used;
    slot = Slot{pos, node};
}

void TagArgParser::StepIndex::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    // The first insert makes 64 slots, and each grow doubles them; every held slot is placed again
    // by its hash under the new mask.
    m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot());
    for (const Slot &slot : old) {
        if (slot.pos >= 0)
            m_slots[slotOf(slot.pos)] = slot;
    }
}

void TagArgParser::reset(const QString *text)
{
    // Assigning a fresh parser clears nodes, tags, tables, search caches and the out-of-room flag;
    // only the room set by setRoom() is kept.
    const qsizetype room = m_room;
    *this = TagArgParser();
    m_text = text;
    // A null text has length 0, so parse() then answers 0 and records an empty tag.
    m_length = text ? qint32(text->size()) : 0;
    m_room = room;
}

qint32 TagArgParser::nextIn(NextFound &found, bool (*inSet)(QChar), qint32 from)
{
    if (from >= m_length)
        return m_length;
    // The earlier search from found.from met no character of the set before found.at, so any start
    // inside that range ends at the same place; after a search from 5 found 12, a search from 8
    // answers 12 at once.
    if (found.from >= 0 && from >= found.from && from <= found.at)
        return found.at;
    const QChar *chars = m_text->constData();
    qint32 i = from;
    while (i < m_length && !inSet(chars[i]))
        ++i;
    found = NextFound{from, i};
    return i;
}

qint32 TagArgParser::parse(qint32 start, qint32 &handle)
{
    // The handle is the tag's index in m_tags; a tag is pushed even when nothing was read.
    handle = qint32(m_tags.size());
    Tag tag;
    qint32 end = m_length;
    const qint32 nameEnd = nextIn(m_nameEnds, isNameEnd, start);
    // When the text ends before the first name does, the tag keeps no name and no head, and the
    // answer is the text's length.
    if (start < m_length && nameEnd < m_length) {
        tag.nameStart = start;
        tag.nameLength = nameEnd - start;
        const QChar c = m_text->at(nameEnd);
        if (c == u'>') {
            // The '>' stands at 0-based nameEnd, so nameEnd + 1 is its 1-based position.
            end = nameEnd + 1;
        } else {
            tag.head = nodeFor(keyOf(nameEnd + 1, c == u'=' ? AfterNameEq : AfterName));
            // Every step of one walk carries the same end, so the head step's end is the tag's
            // end.
            end = m_nodes[size_t(tag.head)].end;
        }
    }
    m_tags.push_back(tag);
    return end;
}

void TagArgParser::readName(qint32 pos, Step &step)
{
    // The character at pos is known to start the name, so the search for the name's end begins
    // after it.
    const qint32 nameEnd = nextIn(m_nameEnds, isNameEnd, pos + 1);
    if (nameEnd >= m_length) {
        // An unfinished name is dropped: the step stays Kind::None and ends at the text's length.
        step.node.end = m_length;
        return;
    }
    step.node.kind = Kind::Name;
    step.node.start = pos;
    step.node.length = nameEnd - pos;
    const QChar c = m_text->at(nameEnd);
    if (c == u'>') {
        step.node.end = nameEnd + 1;
        return;
    }
    step.last = false;
    step.nextKey = keyOf(nameEnd + 1, c == u'=' ? AfterNameEq : AfterName);
}

TagArgParser::Step TagArgParser::makeStep(qint32 pos, State state)
{
    Step step;
    step.node.end = m_length;
    if (state == AfterValue) {
        // After a value, only an ASCII letter or a '>' counts; anything in between is passed over.
        const qint32 i = nextIn(m_nameStartsOrEnds, isNameStartOrEnd, pos);
        if (i >= m_length)
            return step;
        if (m_text->at(i) == u'>')
            step.node.end = i + 1;
        else
            readName(i, step);
        return step;
    }
    // Blanks and any '=' are skipped together, and an '=' among them makes the next unquoted text
    // a value; in "a = b>" the step after "a" reads "b" as a value and ends at the '>'.
    bool eq = state == AfterNameEq;
    qint32 i = pos;
    while (i < m_length && (TextTrim::isBlank(m_text->at(i)) || m_text->at(i) == u'=')) {
        eq = eq || m_text->at(i) == u'=';
        ++i;
    }
    if (i >= m_length)
        return step;
    const QChar c = m_text->at(i);
    if (c == u'>') {
        step.node.end = i + 1;
    } else if (c == u'"' || c == u'\'') {
        const qint32 close =
            c == u'"' ? nextIn(m_doubleQuotes, isDoubleQuote, i + 1) : nextIn(m_singleQuotes, isSingleQuote, i + 1);
        if (close >= m_length)
            return step;
        step.node.kind = Kind::Value;
        step.node.start = i + 1;
        step.node.length = close - i - 1;
        step.last = false;
        step.nextKey = keyOf(close + 1, AfterValue);
    } else if (eq) {
        const qint32 valueEnd = nextIn(m_valueEnds, isValueEnd, i + 1);
        if (valueEnd >= m_length)
            return step;
        step.node.kind = Kind::Value;
        step.node.start = i;
        step.node.length = valueEnd - i;
        if (m_text->at(valueEnd) == u'>') {
            step.node.end = valueEnd + 1;
        } else {
            step.last = false;
            step.nextKey = keyOf(valueEnd + 1, AfterValue);
        }
    } else {
        // Text with no '=' before it is the next attribute's name, so the name before it has no
        // value.
        readName(i, step);
    }
    return step;
}

qsizetype TagArgParser::heldUnits() const
{
    // Counts the vectors' capacity rather than their size, and the halving below turns the bytes
    // into 16-bit units.
    qsizetype bytes = qsizetype(m_nodes.capacity() * sizeof(Node) + m_tags.capacity() * sizeof(Tag));
    for (const StepIndex &index : m_nodeByKey)
        bytes += index.heldBytes();
    return bytes / 2;
}

qint32 TagArgParser::nodeFor(qint64 key)
{
    // The steps this walk makes, in order, so that their links and ends can be set afterwards.
    std::vector<qint32> made;
    qint32 reached = -1;
    for (;;) {
        // A step already made at this position and state ends the walk, and the new steps join its
        // chain.
        if (const qint32 found = m_nodeByKey[key % 3].find(qint32(key / 3)); found >= 0) {
            reached = found;
            break;
        }
        Step step = makeStep(qint32(key / 3), State(key % 3));
        // A tag of millions of attributes ends where the page's room does.
        if (m_room >= 0 && m_nodes.size() % 1024 == 0 && heldUnits() > m_room)
            m_outOfRoom = true;
        // The room is checked only when the node count is a multiple of 1024, because heldUnits()
        // goes through every table. Once out of room, each following step becomes an empty final
        // step ending at the text's length, until reset().
        if (m_outOfRoom) {
            step.node = Node{};
            step.node.end = m_length;
            step.last = true;
        }
        const qint32 index = qint32(m_nodes.size());
        m_nodes.push_back(step.node);
        m_nodeByKey[key % 3].insert(qint32(key / 3), index);
        // Each new step links to the one made just before it.
        if (!made.empty())
            m_nodes[size_t(made.back())].next = index;
        made.push_back(index);
        if (step.last)
            break;
        key = step.nextKey;
    }
    // Nothing made means the first key was already known, so its step is the answer.
    if (made.empty())
        return reached;
    // All steps of one walk lead to the same '>', so each made step takes the end of the last one,
    // or the end of the joined chain when one was reached.
    qint32 end = m_nodes[size_t(made.back())].end;
    if (reached >= 0) {
        m_nodes[size_t(made.back())].next = reached;
        end = m_nodes[size_t(reached)].end;
    }
    for (const qint32 index : made)
        m_nodes[size_t(index)].end = end;
    return made.front();
}

void TagArgParser::finishParsing()
{
    // Nodes and tags stay, so value() still works after this.
    for (StepIndex &index : m_nodeByKey)
        index = StepIndex();
}

QString TagArgParser::lowerCase(QStringView text)
{
    // With no whole string to share, this overload always builds a new string.
    return lowerCase(text, QString());
}

QString TagArgParser::lowerCase(const QString &text)
{
    return lowerCase(QStringView(text), text);
}

QString TagArgParser::lowerCase(QStringView text, const QString &whole)
{
    // A name already in lower-case ASCII, as callers mostly pass, is its own lower case.
    if (!whole.isNull() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && !(c >= u'A' && c <= u'Z'); }))
        return whole;

    QString out;
    // Runs between lone surrogates go through toLower() whole, and each lone surrogate is copied
    // as it is; "A", U+D800, "B" gives "a", U+D800, "b".
    out.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper surrogate pair stays inside the current run, so toLower() can map the character
        // it forms.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            out += text.mid(run, i - run).toString().toLower();
            out += c;
            run = i + 1;
        }
    }
    out += text.mid(run).toString().toLower();
    return out;
}

bool TagArgParser::nameIs(qint32 start, qint32 length, const QString &lowerName) const
{
    // Lower-casing never makes a text shorter, so a longer name cannot match.
    if (length > lowerName.size())
        return false;
    // An ASCII name lower-cases letter by letter, without a copy; any other goes the long way, as
    // lower-casing can change its length or turn it into ASCII (the Kelvin sign into "k").
    const QChar *name = m_text->constData() + start;
    if (std::all_of(name, name + length, [](QChar c) { return c.unicode() < 0x80; })) {
        // An all-ASCII name lower-cases to the same length, so any other length cannot match.
        if (length != lowerName.size())
            return false;
        const QChar *want = lowerName.constData();
        for (qint32 i = 0; i < length; ++i) {
            char16_t u = name[i].unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + (u'a' - u'A'));
            if (u != want[i].unicode())
                return false;
        }
        return true;
    }
    return lowerCase(QStringView(*m_text).mid(start, length)) == lowerName;
}

QString TagArgParser::valueAfter(qint32 node) const
{
    // A step that is not a value, such as the next name after an attribute without one, answers a
    // null string.
    if (node < 0 || m_nodes[size_t(node)].kind != Kind::Value)
        return QString();
    return m_text->mid(m_nodes[size_t(node)].start, m_nodes[size_t(node)].length);
}

qint32 TagArgParser::firstNamed(qint32 node, const QString &lowerName)
{
    if (node < 0)
        return -1;
    // A tag's own walk is a few steps: walked as it is, it needs no table. Only walks that run long
    // (shared by many tags in broken text) are remembered, so that asking every tag stays linear.
    constexpr int kDirectSteps = 16;
    qint32 direct = node;
    for (int steps = 0; direct >= 0 && steps < kDirectSteps; ++steps) {
        const Node &n = m_nodes[size_t(direct)];
        if (n.kind == Kind::Name && nameIs(n.start, n.length, lowerName))
            return direct;
        direct = n.next;
    }
    // The chain ended within 16 steps without a match.
    if (direct < 0)
        return -1;
    // One memo per name, by node index. -2 means not yet known; any other entry is the first
    // matching node at or after that node, or -1. The memo is rebuilt whenever parse() has made
    // more nodes since.
    std::vector<qint32> &memo = m_firstNamed[lowerName];
    if (memo.size() != m_nodes.size())
        memo.assign(m_nodes.size(), -2);
    std::vector<qint32> walked;
    qint32 result = -1;
    // The memo walk starts again from the given node, not from where the direct walk stopped.
    while (node >= 0) {
        if (memo[size_t(node)] != -2) {
            result = memo[size_t(node)];
            break;
        }
        const Node &n = m_nodes[size_t(node)];
        if (n.kind == Kind::Name && nameIs(n.start, n.length, lowerName)) {
            result = node;
            break;
        }
        walked.push_back(node);
        node = n.next;
    }
    // Every node passed, and the node where the walk stopped, gets the same answer, so a later
    // walk from any of them stops at once.
    for (const qint32 index : walked)
        memo[size_t(index)] = result;
    if (node >= 0)
        memo[size_t(node)] = result;
    return result;
}

QString TagArgParser::value(qint32 handle, const QString &lowerName)
{
    if (!m_text || handle < 0 || handle >= qint32(m_tags.size()))
        return QString();
    const Tag &tag = m_tags[size_t(handle)];
    // The first name, read by parse() itself, is not in the chain. When it matches, its value is
    // the head step, and no later attribute is looked at.
    if (tag.nameStart >= 0 && nameIs(tag.nameStart, tag.nameLength, lowerName))
        return valueAfter(tag.head);
    const qint32 named = firstNamed(tag.head, lowerName);
    // A matching name's value is the step after it, so a name without a value gives a null string.
    return named < 0 ? QString() : valueAfter(m_nodes[size_t(named)].next);
}
