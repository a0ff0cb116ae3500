#pragma once

#include "speech/OpenJTalkCache.h"
#include "speech/OpenJTalkSynth.h"
#include "speech/VoiceBackend.h"

#include <QHash>
#include <QList>

class AudioPlayer;

// Open JTalk as a backend: each text is cleaned and cut into chunks (OpenJTalkText), each chunk made
// by an open_jtalk process of its own (OpenJTalkSynth), a few at once and a few ahead of what is
// being heard, so the next chunk and the next text are ready when the one before ends. Chunks play
// in order through an AudioPlayer at 48 kHz. Once it has spoken, an open_jtalk waits with its
// dictionary and voice loaded for the next chunk, for each of the last two settings spoken with (the
// voice's pitch changes with the kind of line).
//
// Every chunk made is kept in an OpenJTalkCache by its text and settings: a chunk spoken again with
// the same settings sounds at once. A text hinted at with prepare() has its first chunks made ahead,
// with the settings of the hint, while nothing handed over waits for a process; spoken with the same
// settings, it takes them from there. A stop keeps them: the program stops before every text it speaks.
// The hints given since the last text spoken are all made, the latest first; older ones are let go
// when a new one comes.
//
// When open_jtalk fails on a chunk, the part of the text not yet heard, and every text behind it, go
// back to the caller through handedBack() to be spoken another way (no finished() for them). Two
// failures in a row, or a dictionary or voice that cannot be loaded, make the backend unusable().
class OpenJTalkVoice : public VoiceBackend
{
    Q_OBJECT
public:
    explicit OpenJTalkVoice(const OpenJTalkSynth::Files &files, QObject *parent = nullptr);
    ~OpenJTalkVoice() override;

    bool isUsable() const { return !m_unusable; }
    bool hasAudioDevice() const;
    // When set, every chunk made also goes there as openjtalk-NNNNN.wav with openjtalk-NNNNN.txt
    // (the chunk and the options it was made with), numbered in the order of the text.
    void setWavDirectory(const QString &dir) { m_wavDir = dir; }

    // Pitch in tenths of a half-tone, speed on the scale every voice shares, volume in percent of full.
    Limits limits(SpeechEngine::Param param) const override;
    void speak(const Job &job) override;
    void stop() override;
    void prepare(const Job &job) override;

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
    };
    // A chunk of a hinted text, made with the hint's settings before the text is handed over.
    struct Ahead {
        QString text;
        OpenJTalkSynth::Settings settings;
        quint64 hint = 0;      // the later the hint, the sooner it is made
        quint64 afterText = 0; // the texts spoken before it was hinted
        quint64 run = 0;  // while being made
    };
    struct Place {
        quint64 textId = 0;
        qsizetype chunk = 0;
    };

    void scheduleAdvance();
    void advance();
    // False when the chunk the user waits for runs alone.
    bool startSynthesis();
    void keepSpare();
    OpenJTalkSynth *takeSynth(const OpenJTalkSynth::Settings &settings);
    void connectDone(OpenJTalkSynth *synth, quint64 run);
    void startAhead();
    // Gives the text's chunks what is made or being made for them already.
    void takeAhead(Text &text);
    void dropAhead(qsizetype at);
    void onAheadMade(quint64 run, OpenJTalkSynth::Outcome outcome, const QByteArray &pcm);
    void queueAudio();
    // Ends or hands back the texts in front that are done.
    void settleFront();
    void handBackAll();
    Chunk *chunkAt(const Place &place);
    void onMade(quint64 run, OpenJTalkSynth::Outcome outcome, const QByteArray &pcm, const QString &why);
    void onPlayerStarted(quint64 playing);
    void onPlayerFinished(quint64 playing);
    void fail(const QString &why, bool filesBroken);
    void writeWav(const Text &text, const Chunk &chunk) const;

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
    QList<Ahead> m_ahead;                           // hinted chunks not made yet, oldest hint first
    QHash<quint64, OpenJTalkSynth *> m_aheadSynths; // by run
    quint64 m_nextHint = 0;
    quint64 m_textsSpoken = 0;
    QString m_wavDir;
    quint64 m_nextRun = 0;
    quint64 m_nextPlaying = 0;
    int m_failuresInRow = 0;
    bool m_unusable = false;
    bool m_advanceScheduled = false;
};
