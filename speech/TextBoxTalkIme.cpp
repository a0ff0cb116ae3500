/*
 * Answers the input method's composition events. A commit reads the committed string and ends the
 * composition. A conversion reads a clause or the whole string, chosen by setting 16. Kana typed
 * or removed are read one at a time by comparing the composition with the last one seen. Any other
 * event means the composition was cleared. The state kept here (converting, last composition and
 * caret, last clause) is what keyDown checks and what the next event is compared with.
 */
#include "speech/TextBoxTalk.h"

#include "speech/CImeManager.h"

// The composition as the input method reports it: commits, conversions, kana typed and removed.
TextBoxAnswer TextBoxTalk::composition(const TextBoxView &box, const CImeManager &ime, bool result, bool comp)
{
    TextBoxAnswer a;
    const bool quietNow = quiet();
    if (result) {
        if (!quietNow && !box.locked)
            a.message = ime.Get_String(4);
        resetComposition();
        // Tells the caller the committed text has been answered here; the next keyDown clears it.
        m_noEcho = true;
        return a;
    }
    if (comp && ime.IsConverted()) {
        QString r;
        qint32 k = 0;
        if (!quietNow) {
            const QString mode = m_s.setting ? m_s.setting(16) : QString();
            QString t;
            bool known = true;
            if (mode == QLatin1String("0")) {
                t = ime.Get_TargetClause(1);
            } else if (mode == QLatin1String("1")) {
                r = ime.Get_TargetClauseInfo(k);
                // Mode 1 reads only the target clause while a conversion goes on and the clause or
                // its number has changed; otherwise it reads the whole string.
                t = (m_converting && (r != m_lastClause || k != m_lastClauseNo)) ? ime.Get_TargetClause(1)
                                                                                 : ime.Get_String(1);
            } else if (mode == QLatin1String("2")) {
                t = m_converting ? ime.Get_TargetClause(1) : ime.Get_String(1);
            } else if (mode == QLatin1String("3")) {
                t = ime.Get_String(1);
            } else {
                // An unknown mode reads nothing, but the conversion state is still recorded.
                known = false;
            }
            if (known)
                a.message = D(t, on(12), false, on(14));
        }
        m_converting = true;
        m_lastComp.clear();
        m_lastCompPos = 0;
        m_lastClauseNo = k;
        m_lastClause = r;
        return a;
    }
    if (comp) {
        const QString c = ime.Get_String(1);
        const qint32 cur = ime.Get_CurPos();
        const qint32 len = ime.Get_Length(1);
        // A shorter composition means a kana was removed, found at the first position where the
        // two differ. A caret that stayed put means Delete; otherwise it was Backspace. Example:
        // "かきく" becoming "かく" with the caret staying at 1 reads き with サクジョ.
        if (c.size() < m_lastComp.size()) {
            if (!quietNow) {
                qint32 i = 0;
                while (i < c.size() && c.at(i) == m_lastComp.at(i))
                    ++i;
                const QString word = cur == m_lastCompPos ? QStringLiteral("サクジョ|") : QStringLiteral("バック|");
                a.message = withRunWord(D(m_lastComp.mid(i, 1), on(13), true, on(15)), word);
            }
        } else if (quietNow) {
            a.stop = true;
        } else if (cur != len) {
            a.message = D(ime.Get_Char(1, cur), on(13), true, on(15));
        } else {
            a.message = D(ime.Get_LastInput(1), false, true, true);
        }
        m_lastComp = c;
        m_lastCompPos = cur;
        m_lastClauseNo = 0;
        m_lastClause.clear();
        return a;
    }
    if (!quietNow)
        a.message = QStringLiteral("クリア");
    resetComposition();
    return a;
}
