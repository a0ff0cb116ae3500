#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class MigemoDict;
class ReadConv;
class SpeechEngine;

// The program-wide flags and objects that several subsystems read and write, in one place so that
// every subsystem can reach them without depending on the one that owns them, and tests can put
// them back to their start values with reset().
struct GlobalState {
    // Unforced speech is dropped while another program is in front.
    bool MuteSpeech = false;
    // Started with the screen-reader switch: every text goes to the user's screen reader.
    bool ScreenReaderMode = false;
    // Voice 1's engine is one of these two, whose readings need their texts shaped differently.
    bool ProTalkerEngine = false;
    bool LhTts3000Engine = false;

    // The kind and text of the article line fetched last; every menu build puts the kind back to 0.
    qint16 CurLineType = 0;
    QString CurLineText;
    // What the dialogs hand back to the voice menu: the line-input and feed-settings dialogs in the
    // first, the find and colour dialogs in the second; DlgCancelled means cancelled.
    QString DlgResult;
    QString DlgResult2;
    static inline const QString DlgCancelled = QStringLiteral("__escape_cancel__");
    // The colour dialog's confirmed colours could not be written to option.ini: they hold for this
    // run only, and the voice menu says so.
    bool DlgNotSaved = false;
    // The romaji dictionary of the find function, open from start-up; none when the interface
    // language is not Japanese. It belongs to the main window.
    MigemoDict *MigemoHandle = nullptr;
    // The dictionary answered the main window's test query at start; find uses it only then.
    bool MigemoAnswered = false;

    // The main window's speech flags: no speech is running, and a forced text is still being spoken.
    bool m_SpeechDone = false;
    bool m_block_speak = false;
    // The speech engine and the reading-conversion rules; both belong to the main window.
    QPointer<SpeechEngine> speechEngine;
    ReadConv *m_readconv = nullptr;
    // The main window's handlers of the engine's start and end events. In screen-reader mode the
    // speak routine calls them itself, since no engine reports anything.
    std::function<void()> audioStartHandler;
    std::function<void()> audioStopHandler;

    // The speak routine's own state: the line kind last handed to the engine, which tells when the
    // voice must be switched, and the pieces of a pitch-marked text still to be spoken, last piece
    // first (element 0 is piece 1).
    qint16 LastKind = 0;
    QStringList PitchPieces;
    qint32 PitchPieceCount = 0;
    bool PitchPending = false;
    // While above 0, the pitch level a settings menu is trying out: texts in the first voice take it
    // in place of setting 3, so a readout is heard at the pitch just chosen.
    qint16 PitchPreview = 0;

    // What the user must hear of the files the program keeps (FileNotices): the voice menu says it
    // with its next text, once in a run.
    void noteFile(const QString &text);
    // The notices queued, joined into one text, and the queue emptied.
    QString takeFileNotices();

    static GlobalState &instance();
    // Everything back to its start value; the objects are forgotten, not deleted.
    static void reset();
};
