#pragma once

#include <QHash>
#include <QString>

#include <vector>

// Reads the attributes of start tags for CHtmlTag2.
//
// The reading is a small state machine walked from just after the tag name to the ">" that ends the
// tag. In broken text (an unclosed quote, tags without ">") the walks of many start tags can run over
// the same long stretch; to keep a scan linear in the text, a walk is cut into steps at the points
// where the machine holds nothing but its state (after a name, after a value), each step is made once
// per position and state, and later walks that reach the same point share the rest. Names and values
// are kept as ranges of the text and only copied when asked for.
class TagArgParser
{
public:
    // Starts over on `text`, which must outlive the parser's use and stay unchanged.
    void reset(const QString *text);

    // Reads the attributes that begin at `start` (0-based). Returns what the tag scanner calls the end
    // of the tag: the 1-based position of the ">" that ends it, or the text's length when the text
    // ends first (a name or value still open is then dropped). `handle` names the tag for value().
    qint32 parse(qint32 start, qint32 &handle);

    // The value of the first attribute of tag `handle` whose lower-cased name is `lowerName`; "" when
    // there is none or the handle is unknown.
    QString value(qint32 handle, const QString &lowerName);

    // Frees the look-up tables that only parse() needs.
    void finishParsing();

    // What the parser holds, in the units MatchBudget::keep counts; a walk that would take it past
    // `units` ends as if the text ended there, and the parser is then out of room.
    qsizetype heldUnits() const;
    void setRoom(qsizetype units) { m_room = units; }
    bool outOfRoom() const { return m_outOfRoom; }

    // Lower case for attribute names. Qt's case mapping turns a lone surrogate into U+FFFD, but only
    // after the first character it changes, so the same name could compare unequal to itself; lone
    // surrogates are kept as they are.
    static QString lowerCase(QStringView text);
    static QString lowerCase(const QString &text);

private:
    enum class Kind : quint8 { None, Name, Value };
    enum State : int { AfterName = 0, AfterNameEq = 1, AfterValue = 2 };

    // One step of a walk: at most one attribute name or value, then the next step or the end.
    struct Node {
        Kind kind = Kind::None;
        qint32 start = 0;
        qint32 length = 0;
        qint32 next = -1;
        qint32 end = 0; // parse()'s answer for any walk that reaches this step
    };
    struct Tag {
        qint32 nameStart = -1; // the name read first, before any shared step; -1 when none
        qint32 nameLength = 0;
        qint32 head = -1;
    };
    struct Step {
        Node node;
        bool last = true;
        qint64 nextKey = 0;
    };
    // The steps made in one state, by position, open-addressed in one array: a page of a million
    // tags makes millions of steps, which a node-based map would scatter over the heap in small
    // blocks that stay with the program after the scan.
    class StepIndex
    {
    public:
        // The step made at `pos`, or -1.
        qint32 find(qint32 pos) const;
        void insert(qint32 pos, qint32 node);
        qsizetype heldBytes() const;

    private:
        struct Slot {
            qint32 pos = -1;
            qint32 node = -1;
        };
        size_t slotOf(qint32 pos) const;
        void grow();

        std::vector<Slot> m_slots;
        size_t m_used = 0;
    };

    Step makeStep(qint32 pos, State state);
    // The name that starts at `pos`, then the state its terminating character leads to.
    void readName(qint32 pos, Step &step);
    qint32 nodeFor(qint64 key);
    qint32 firstNamed(qint32 node, const QString &lowerName);
    bool nameIs(qint32 start, qint32 length, const QString &lowerName) const;
    // `whole` is the text itself when the caller has it as a string, so that it can be shared.
    static QString lowerCase(QStringView text, const QString &whole);
    QString valueAfter(qint32 node) const;

    // Where the last search for a set of characters began, and what it found: no character of the
    // set lies between the two. Walks go forward, so one search serves the walks that follow it.
    struct NextFound {
        qint32 from = -1;
        qint32 at = -1;
    };
    // Next index at or after `from` whose character is in the set `found` is kept for; the text's
    // length when there is none.
    qint32 nextIn(NextFound &found, bool (*inSet)(QChar), qint32 from);

    const QString *m_text = nullptr;
    qint32 m_length = 0;
    qsizetype m_room = -1;
    bool m_outOfRoom = false;
    std::vector<Node> m_nodes;
    std::vector<Tag> m_tags;
    StepIndex m_nodeByKey[3]; // one per State
    QHash<QString, std::vector<qint32>> m_firstNamed;
    NextFound m_nameEnds;
    NextFound m_valueEnds;
    NextFound m_doubleQuotes;
    NextFound m_singleQuotes;
    NextFound m_nameStartsOrEnds;
};
