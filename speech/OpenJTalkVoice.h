#pragma once

#include "speech/OpenJTalkCache.h"
#include "speech/OpenJTalkSynth.h"
#include "speech/VoiceBackend.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimer>

class AudioPlayer;

// Open JTalk as a backend: each text is cleaned and cut into chunks (OpenJTalkText), each chunk made
// by an open_jtalk process of its own (OpenJTalkSynth), a few at once and a few ahead of what is
// being heard, so the next chunk and the next text are ready when the one before ends. Chunks play
// in order through an AudioPlayer at 48 kHz. Once it has spoken, an open_jtalk waits with its
// dictionary and voice loaded for the next chunk, for each of the last two settings spoken with (the
// voice's pitch changes with the kind of line).
//
// Every chunk made is kept in an OpenJTalkCache by its text and settings: a chunk spoken again with
// the same settings sounds at once. The texts hinted at with prepare() have their first chunks made
// ahead, with the settings of each hint, the likeliest first, while what is handed over has the
// processes it asks for; spoken with the same settings, a text takes them from there. A new set of
// hints replaces the last, but what is being made is finished and kept, and so are the first chunks
// of a text stopped before they were made: a user who skims comes back to the items passed.
// A text that comes while the one before went unheard waits a moment before it is given a process,
// so keys held down do not start and kill a process each, and the text they stop on finds an
// open_jtalk loaded.
//
// When open_jtalk fails on a chunk, or the listener has waited two seconds in silence for the next
// sound of the text in front (open_jtalk hangs), the part of the text not yet heard, and every text
// behind it, go back to the caller through handedBack() to be spoken another way (no finished() for
// them). The two seconds are the listener's, counted from the moment they began waiting in silence:
// a key that passes a text by before its first sound does not start them again, nor does a chunk
// open_jtalk finishes for a text already passed, only a sound or a chunk of the text waited for; and
// when they pass with every text passed by and open_jtalk still making what was asked, that too is a
// failure. Two failures in a row, or a dictionary or voice that cannot be loaded, make the backend
// unusable(). A hang counts only while the sound server has answered and played through the wait:
// around an outage the machine is busy and open_jtalk as slow as a hung one, so a hang then only
// rests Open JTalk, every text going back at once, until the server plays again. A text Open JTalk
// had no sound for at all goes back the same way, without counting as a failure.
//
// Open JTalk slower than the listener's keys (a busy machine) is no failure, but it would leave
// every key unheard: once a text is passed by after the listener waited kBehindMs for it in silence
// while open_jtalk made it, each text that comes goes back at once, unless its first sound is made
// already, while its first chunk is made ahead to see how fast open_jtalk is now; when one is made
// within kKeepUpMs, Open JTalk speaks again.
class OpenJTalkVoice : public VoiceBackend
{
    Q_OBJECT
public:
    explicit OpenJTalkVoice(const OpenJTalkSynth::Files &files, QObject *parent = nullptr);
    ~OpenJTalkVoice() override;

    bool isUsable() const { return !m_unusable; }
    bool hasAudioDevice() const;
    // When set, every chunk heard also goes there as openjtalk-NNNNN.wav with openjtalk-NNNNN.txt
    // (the chunk and the options it was made with), numbered in the order of the text; a chunk heard
    // again with the same settings is not written again.
    void setWavDirectory(const QString &dir) { m_wavDir = dir; }
    // How long a text that follows an unheard one waits for another key before it is made.
    void setSkimWaitMs(int ms) { m_skimWait.setInterval(ms); }

    // Pitch in tenths of a half-tone, speed on the scale every voice shares, volume in percent of full.
    Limits limits(SpeechEngine::Param param) const override;
    void speak(const Job &job) override;
    void stop() override;
    void prepare(const QList<Job> &likely) override;
    void keysLetGo() override;
    // Ends every open_jtalk of this voice, the loaded ones and those making hints too.
    void endProcesses();

    static OpenJTalkSynth::Settings settingsOf(const Job &job);

signals:
    void handedBack(quint64 id, const QString &text);
    void unusable(const QString &why);

private:
    enum class State { Waiting, Making, Made, Queued, Played, Failed };
    struct Chunk {
        QString text;
        State state = State::Waiting;
        QByteArray pcm;
        int number = 0;  // for the WAV folder
        int pauseMs = 0; // silence kept after it
    };
    struct Text {
        Job job;
        QList<Chunk> chunks;
        bool started = false;
        qsizetype failedAt = -1;
        qint64 waitedFromMs = 0; // when the listener began waiting for it (Clock::elapsedMs)
    };
    // A chunk of a hinted text, made with the hint's settings before the text is handed over; or of a
    // text handed back while Open JTalk is behind, made to see whether it keeps up again.
    struct Ahead {
        QString text;
        OpenJTalkSynth::Settings settings;
        int rank = 0;    // the lower, the sooner it is made
        quint64 run = 0; // while being made
        bool probe = false;
    };
    // What the texts handed over ask of the processes: nothing more, or their first sound, which is
    // being made, or a process they wait for.
    enum class Demand { Met, FirstSound, Waiting };
    struct Place {
        quint64 textId = 0;
        qsizetype chunk = 0;
    };

    void scheduleAdvance();
    void advance();
    Demand startSynthesis();
    void keepSpare();
    // A loaded open_jtalk for a text handed over (`spoken`) when there is one, else a new one.
    OpenJTalkSynth *takeSynth(const OpenJTalkSynth::Settings &settings, bool spoken);
    void connectDone(OpenJTalkSynth *synth, quint64 run);
    void startAhead();
    // Gives the text's chunks what is made or being made for them already.
    void takeAhead(Text &text);
    QStringList chunksOf(const QString &text);
    const Text *textOf(quint64 id) const;
    void onAheadMade(quint64 run, OpenJTalkSynth::Outcome outcome, const QByteArray &pcm);
    void queueAudio();
    // Ends or hands back the texts in front that are done.
    void settleFront();
    void handBackAll();
    Chunk *chunkAt(const Place &place);
    void onMade(quint64 run, OpenJTalkSynth::Outcome outcome, const QByteArray &pcm, const QString &why);
    void onPlayerStarted(quint64 playing);
    void onPlayerFinished(quint64 playing);
    enum class Failure { Broken, Failed, Hung };
    void fail(const QString &why, Failure failure);
    // Whether Open JTalk rests after a hang the sound server was away for, till the server plays.
    bool resting();
    // open_jtalk finished a chunk of the text waited for: it answers, and the wait for a sound
    // starts again.
    void voiceAnswered();
    // Whether the listener has passed the text in front by after waiting for it long enough in
    // silence while open_jtalk made it: Open JTalk is slower than the keys.
    bool passedWhileMade(const Text &front) const;
    // Whether a text's first sound is made already (or it has nothing for open_jtalk to make); if
    // not, that first chunk is made ahead, while the text goes back, to see how fast open_jtalk is.
    bool probe(const Text &text);
    // An open_jtalk run that made a chunk ahead answered after `ms`.
    void aheadAnswered(qint64 ms);
    // The listener has waited too long for a sound.
    void soundOverdue();
    // Writes a chunk about to be played to the WAV folder, unless it is there already.
    void writeWav(const Text &text, const Chunk &chunk);

    OpenJTalkSynth::Files m_files;
    QList<Text> m_texts;
    QHash<quint64, OpenJTalkSynth *> m_synths; // by run
    QHash<quint64, Place> m_runs;
    QHash<quint64, Place> m_playing;
    AudioPlayer *m_player = nullptr;
    // open_jtalk started ahead with the settings of the last texts, for the next chunk to come.
    QList<OpenJTalkSynth *> m_spares;
    QList<OpenJTalkSynth::Settings> m_recentSettings; // the latest first
    OpenJTalkCache m_made;
    QList<Ahead> m_ahead;                           // hinted chunks not made yet
    QHash<quint64, OpenJTalkSynth *> m_aheadSynths; // by run
    QHash<quint64, qint64> m_runStartedMs;          // when each run made ahead began
    QHash<QString, QStringList> m_chunkMemory;      // a text's chunks, by the text
    QTimer m_skimWait;
    QTimer m_soundDue;
    // How long the listener has waited, in real time as the sound server counts it: the timer may
    // fire a little early.
    QElapsedTimer m_soundDueWait;
    bool m_skimming = false; // the last text stopped was never heard
    bool m_behind = false;   // Open JTalk is slower than the listener's keys
    bool m_resting = false;  // it hung while the sound server was away
    QString m_wavDir;
    QSet<size_t> m_wavWritten; // chunks and settings written there
    quint64 m_nextRun = 0;
    quint64 m_nextPlaying = 0;
    int m_failuresInRow = 0;
    bool m_unusable = false;
    bool m_advanceScheduled = false;
};
