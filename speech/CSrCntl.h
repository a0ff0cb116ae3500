#pragma once

#include "speech/SpeechdSilencer.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// Keeps the user's screen readers quiet while the program speaks with its own voice. The readers
// running at start-up are found once; a reader started later is not looked for.
//
// Reader kinds, in the order they are looked for: 2 PC-Talker, 3 95Reader, 4 the MMTK engine (all
// three exist only on Windows and are never found here) and 5 Orca, a process named "orca" of the
// same user. Orca speaks through speech-dispatcher: resetting it stops the speech of the daemon's
// other clients, the program's own connections spared (SpeechdSilencer).
class CSrCntl
{
public:
    enum Kind : qint16 { PcTalker = 2, Reader95 = 3, Mmtk = 4, Orca = 5 };

    static CSrCntl &instance();

    // Looks for the running readers (after ExitInstance).
    void InitInstance();
    // Forgets the readers found.
    void ExitInstance();
    // Resets each reader found, in the order found; nothing in screen-reader mode, where the reader
    // speaks the program's texts.
    void Block_SRVoice();

    const QList<qint16> &readers() const { return m_readers; }
    bool isReady() const { return m_ready; }
    // What resets Orca; tests follow its rounds.
    SpeechdSilencer &silencer() { return m_silencer; }

    // The process name Orca is looked for by; tests give a name of their own (a run of the whole
    // program marked as under test, TOLVANE_UNDER_TEST, takes it from TOLVANE_ORCA_UNDER_TEST).
    void setOrcaProcessName(const QString &name) { m_orcaName = name; }
    QString orcaProcessName() const { return m_orcaName; }

private:
    CSrCntl();

    QList<qint16> m_readers;
    bool m_ready = false;
    SpeechdSilencer m_silencer;
    QString m_orcaName = QStringLiteral("orca");
};
