/*
 * Builds the input-method state from the preedit and commit events Qt delivers, and answers the
 * readout's queries on it. feed is where events come in: it keeps the preedit, its segments, its
 * cursor, the reading and the committed text, and reports what the event was. Queries take and
 * give positions in CP932 bytes, which unitsFor turns back into UTF-16 units of whole characters.
 * The open state and its switch go through one pair of callbacks set by setOpenControl and shared
 * by every instance.
 */
#include "speech/CImeManager.h"

#include "platform/AnsiCodec.h"

namespace {

struct OpenControl {
    CImeManager::OpenState state;
    CImeManager::OpenSwitch change;
};

// A function-local static, built on first use and shared by all instances.
OpenControl &openControl()
{
    static OpenControl c;
    return c;
}

qint32 bytesOf(const QString &text)
{
    return qint32(AnsiCodec::byteLength(text));
}

// The UTF-16 length of the leading characters of `text` that take `bytes` CP932 bytes.
qint32 unitsFor(const QString &text, qint32 bytes)
{
    qint32 used = 0;
    qint32 i = 0;
    // Whole characters are counted, so a byte count that ends inside a double-byte character takes
    // that character whole: for "あい" and 1 byte, あ adds 2 bytes and the result is 1 unit.
    while (i < text.size() && used < bytes) {
        // A high surrogate at the very end has no partner and counts as one unit.
        const qint32 step = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        used += bytesOf(text.mid(i, step));
        i += step;
    }
    return i;
}

} // namespace

void CImeManager::setOpenControl(OpenState state, OpenSwitch change)
{
    openControl().state = std::move(state);
    openControl().change = std::move(change);
}

std::optional<bool> CImeManager::openState() const
{
    if (!openControl().state)
        return std::nullopt;
    return openControl().state();
}

bool CImeManager::IsOpen() const
{
    return openState().value_or(false);
}

bool CImeManager::Set_OpenClose(bool fopen)
{
    return openControl().change ? openControl().change(fopen) : false;
}

CImeManager::Flags CImeManager::feed(const Event &event)
{
    Flags flags;
    // Whether a composition was under way before this event, so that an emptied preedit can be
    // told apart from one that was never there.
    const bool had = !m_comp.isEmpty();
    if (!event.commit.isEmpty()) {
        flags.result = true;
        m_result = event.commit;
        // The reading of a committed text is the kana it was converted from; a text committed
        // straight from the kana is its own reading.
        m_resultReading = m_compReading.isEmpty() ? event.commit : m_compReading;
        m_compReading.clear();
    }
    const QString previous = m_comp;
    m_comp = event.preedit;
    m_segments = event.segments;
    // A negative cursor, not only -1, means the end; a cursor past the end is clamped to it, so
    // "かな" with cursor 5 gives 2.
    m_cursor = event.cursor < 0 ? qint32(m_comp.size()) : qMin(event.cursor, qint32(m_comp.size()));
    qint32 same = 0;
    // The length of the prefix the old and new preedit share: "かな" then "かなだ" gives 2, and
    // Get_LastInput then returns "だ".
    while (same < previous.size() && same < m_comp.size() && previous.at(same) == m_comp.at(same))
        ++same;
    m_deltaStart = same;
    if (!m_comp.isEmpty()) {
        flags.composition = true;
        // The reading is taken only while no segment is the target, so the last unconverted
        // preedit stays the reading once conversion starts.
        if (!IsConverted())
            m_compReading = m_comp;
    } else if (had && !flags.result) {
        flags.cleared = true;
        m_compReading.clear();
    }
    return flags;
}

void CImeManager::clearComposition()
{
    m_comp.clear();
    m_compReading.clear();
    m_segments.clear();
    m_cursor = 0;
    m_deltaStart = 0;
}

QString CImeManager::stringOf(int str_type) const
{
    switch (str_type) {
    case 1:
        return m_comp;
    case 2:
        return m_compReading;
    case 3:
        return m_result;
    case 4:
        return m_resultReading;
    default:
        return {};
    }
}

QString CImeManager::Get_String(int str_type) const
{
    QString s = stringOf(str_type);
    qsizetype from = 0;
    // Only ASCII spaces are trimmed, and only at both ends.
    while (from < s.size() && s.at(from) == QLatin1Char(' '))
        ++from;
    qsizetype to = s.size();
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

qint32 CImeManager::Get_Length(int str_type) const
{
    return bytesOf(stringOf(str_type));
}

qint32 CImeManager::Get_CurPos() const
{
    return bytesOf(m_comp.left(m_cursor));
}

QString CImeManager::Get_MidString(int str_type, qint32 pos1, qint32 pos2) const
{
    const QString s = Get_String(str_type);
    // Byte positions become UTF-16 units; a negative pos1 counts as 0, and a pos2 not above pos1
    // means the rest of the string.
    const qint32 from = unitsFor(s, qMax(0, pos1));
    if (pos1 < pos2)
        return s.mid(from, unitsFor(s, pos2) - from);
    return s.mid(from);
}

QString CImeManager::Get_Char(int str_type, qint32 pos) const
{
    const QString rest = Get_MidString(str_type, pos, 0);
    if (rest.isEmpty())
        return {};
    return rest.left(rest.at(0).isHighSurrogate() && rest.size() > 1 ? 2 : 1);
}

QString CImeManager::Get_LastInput(int str_type) const
{
    if (str_type != 1)
        return Get_String(str_type);
    return m_comp.mid(m_deltaStart);
}

bool CImeManager::IsConverted() const
{
    for (const Segment &s : m_segments) {
        if (s.target)
            return true;
    }
    return false;
}

bool CImeManager::Get_ClauseInfo(int str_type, qint32 &clause_num, QStringList &clauses, qint32 &target_no) const
{
    clause_num = 0;
    clauses.clear();
    target_no = 0;
    if (str_type != 1 || m_segments.isEmpty())
        return false;
    // Clause n is at index n and target_no is the first target segment, 0 when none is
    // highlighted.
    clauses.append(QString()); // numbered from 1
    for (const Segment &s : m_segments) {
        ++clause_num;
        clauses.append(m_comp.mid(s.start, s.length));
        if (s.target && target_no == 0)
            target_no = clause_num;
    }
    return true;
}

QString CImeManager::Get_TargetClause(int str_type) const
{
    qint32 n = 0;
    qint32 target = 0;
    QStringList clauses;
    if (!Get_ClauseInfo(str_type, n, clauses, target) || target == 0)
        return {};
    return clauses.value(target);
}

QString CImeManager::Get_TargetClauseInfo(qint32 &clause_no) const
{
    qint32 n = 0;
    QStringList clauses;
    if (!Get_ClauseInfo(1, n, clauses, clause_no) || clause_no == 0) {
        clause_no = 0;
        return {};
    }
    clauses.removeFirst(); // numbered from 1
    // Clauses A, B and C with B the target give A, the separator twice, then C.
    clauses[clause_no - 1].clear();
    // A separator no composition holds keeps "ab|c" apart from "a|bc".
    return clauses.join(QChar(0x1F));
}

bool CImeManager::Get_Candidate(const QString &, const QString &, qint32 &num, QStringList &candidates)
{
    // No candidates are ever given: always empty and false.
    num = 0;
    candidates.clear();
    return false;
}

bool CImeManager::Divide_StringClause(const QString &, QString &output_kanji, QString &output_yomi, const QString &,
                                      bool)
{
    output_kanji.clear();
    output_yomi.clear();
    return false;
}
