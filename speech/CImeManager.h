#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

// The input method as the talking edit box sees it. Qt hands a program only the composition (its
// preedit text, cursor and formatted segments) and the committed text, so the state is built from
// those events: the segments are the clauses, the highlighted one the target clause, the last preedit
// before a conversion the reading. Whether the input method is on is asked of the input method's own
// controller when one runs; otherwise it is unknown. Positions that the readout uses count CP932
// bytes of the strings, as the readout's texts are measured in them.
//
// String types: 1 the composition, 2 its reading, 3 the committed text, 4 its reading.
class CImeManager
{
public:
    struct Segment {
        qint32 start = 0; // in UTF-16 units of the preedit
        qint32 length = 0;
        bool target = false;
    };
    // What one input-method event carried.
    struct Event {
        QString preedit;
        qint32 cursor = -1; // UTF-16 units; -1: at the end
        QList<Segment> segments;
        QString commit;
    };
    struct Flags {
        bool result = false;      // a commit
        bool composition = false; // a composition is under way
        bool cleared = false;     // a composition ended without a commit
    };
    // Answers whether the input method is on; none when nobody can tell.
    using OpenState = std::function<std::optional<bool>()>;
    // Switches the input method on or off; false when it could not.
    using OpenSwitch = std::function<bool(bool)>;

    // The program's source of the open state and its switch; none (the default) knows nothing.
    static void setOpenControl(OpenState state, OpenSwitch change);

    void Initialize() { m_bound = true; }
    void End_() { m_bound = false; }

    bool IsOpen() const;
    std::optional<bool> openState() const;
    bool Set_OpenClose(bool fopen);

    // Takes in one event and tells what it was.
    Flags feed(const Event &event);
    // Forgets the composition (the box lost it, or it was ended).
    void clearComposition();
    bool hasComposition() const { return !m_comp.isEmpty(); }

    QString Get_String(int str_type) const;
    qint32 Get_Length(int str_type) const;
    qint32 Get_CurPos() const;
    QString Get_MidString(int str_type, qint32 pos1, qint32 pos2) const;
    QString Get_Char(int str_type, qint32 pos) const;
    QString Get_LastInput(int str_type) const;
    bool IsConverted() const;
    bool Get_ClauseInfo(int str_type, qint32 &clause_num, QStringList &clauses, qint32 &target_no) const;
    QString Get_TargetClause(int str_type) const;
    // The number of the target clause and what stands for its reading. The input method gives no
    // clause readings, but the kana of the whole composition stay the same while it is converted, so
    // the target covers the same kana as long as the clauses around it are unchanged: the answer is
    // those clauses, the target's place left blank. Another candidate for the target leaves it as
    // it was; making the target longer or shorter changes the clause after it, and so the answer.
    QString Get_TargetClauseInfo(qint32 &clause_no) const;

    // Services that no input method offers a program here.
    bool Set_CompositionString(const QString &, const QString &) { return false; }
    bool Do_Convert() { return false; }
    bool Do_Revert() { return false; }
    bool Do_OpenCandidate() { return false; }
    bool Do_Cancel() { return false; }
    bool Get_Candidate(const QString &, const QString &, qint32 &num, QStringList &candidates);
    bool Divide_StringClause(const QString &, QString &output_kanji, QString &output_yomi, const QString &, bool);
    QString Make_ConvertOkuriganaRegExp(const QString &, const QString &) { return {}; }

private:
    QString stringOf(int str_type) const;

    bool m_bound = false;
    QString m_comp;
    QString m_compReading;
    qint32 m_cursor = 0; // UTF-16 units
    qint32 m_deltaStart = 0;
    QList<Segment> m_segments;
    QString m_result;
    QString m_resultReading;
};
