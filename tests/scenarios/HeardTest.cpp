#include "speech/NumberReading.h"
#include "speech/OpenJTalkSynth.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/SymbolSite.h"
#include "support/speech/PrivatePulse.h"
#include "support/speech/ReadingScore.h"
#include "support/speech/SinkRecording.h"
#include "support/speech/VoiceAnalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// The main road once more with the program's own voice on a private sound server: the transcript
// proves what is said, only the sound device proves it is heard.
class Heard : public ::testing::Test
{
protected:
    explicit Heard(ProgramRun::Screen screen = ProgramRun::Screen::Offscreen) : run(screen) {}

    // Waits for sound after `fromMs` followed by `quietMs` of silence, and gives the sound's length.
    qint64 soundAfter(qint64 fromMs, int quietMs, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs && run.isRunning()) {
            QTest::qWait(50);
            recording->collect();
            const QList<SinkRecording::Span> spans = recording->sound(0, 0);
            qint64 total = 0;
            qint64 lastEnd = -1;
            for (const SinkRecording::Span &s : spans) {
                if (s.endMs <= fromMs)
                    continue;
                total += s.endMs - qMax(s.startMs, fromMs);
                lastEnd = s.endMs;
            }
            if (lastEnd >= 0 && recording->recordedMs() - lastEnd >= quietMs)
                return total;
        }
        return 0;
    }

    // Presses `key` and gives the sound that answers it.
    qint64 press(const char *key, int quietMs = 1000, int timeoutMs = 30000)
    {
        recording->collect();
        const qint64 from = recording->recordedMs();
        if (!run.pressKey(QLatin1String(key)))
            return -1;
        return soundAfter(from, quietMs, timeoutMs);
    }

    // Waits until the sink has been quiet for `quietMs` up to now.
    void waitForQuiet(int quietMs, int timeoutMs)
    {
        recording->waitForQuiet(quietMs, timeoutMs, [this] { return run.isRunning(); });
    }

    // Milliseconds from pressing `key` to the first sound after it, without waiting for its end; -1
    // for none within `withinMs`.
    double soundStartAfterKey(const char *key, int withinMs)
    {
        return recording->soundStartAfterDoing([&] { return run.pressKey(QLatin1String(key)); }, withinMs,
                                               [this] { return run.isRunning(); });
    }

    // Starts the program with the default voice at its fastest speech, so each item has ended before
    // the next key, and a shell script of `body` in place of open_jtalk.
    bool startWithOpenJTalk(const QByteArray &body)
    {
        QFile script(bin.filePath(QStringLiteral("open_jtalk")));
        if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\n" + body + "\n") < 0)
            return false;
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        run.useDefaultVoice();
        run.setEnvironment(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        run.writeHomeFile(QStringLiteral("option.ini"), QByteArrayLiteral(";10;10;5;1"));
        return run.start();
    }

    PrivatePulse pulse;
    std::unique_ptr<SinkRecording> recording;
    NewsSite site;
    QTemporaryDir bin;
    ProgramRun run;
};

// The symbol feed with the program's own voice at its fastest, walked article by article: each
// article's one line is heard within a second of Down reaching it. `sayings` are names the voices must
// have been given meanwhile. Ends on the item after the last article.
class HeardSymbols : public Heard
{
protected:
    void hearEachLine(const SymbolSite &symbols, qsizetype articles, const QStringList &sayings)
    {
        if (!pulse.why().isEmpty())
            GTEST_SKIP() << qPrintable(pulse.why());
        // Kept close to real time, so the first sound can be timed.
        recording = std::make_unique<SinkRecording>(20);
        if (!recording->why().isEmpty())
            GTEST_SKIP() << qPrintable(recording->why());
        run.useDefaultVoice();
        run.setEnvironment(QStringLiteral("TOLVANE_SPEECH_WAV_DIR"), wav.path());
        run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), symbols.feedFile());
        // The fastest speech (volume, speed, pitch, engine): twenty names of symbols take a while.
        run.writeHomeFile(QStringLiteral("option.ini"), QByteArrayLiteral(";10;10;5;1"));
        ASSERT_TRUE(run.start()) << run.report().toStdString();
        ASSERT_GE(soundAfter(0, 1000, 60000), 1000) << run.report().toStdString();
        // The news sources, RSS, its category, the feed's headlines.
        for (const char *key : {"Home", "Return", "Down", "Return", "Down", "Return"})
            ASSERT_GT(press(key), 0) << key << "\n" << run.report().toStdString();
        for (qsizetype article = 0; article < articles; ++article) {
            SCOPED_TRACE(article + 1);
            // The article read when opened, its title, then Down onto its one line.
            ASSERT_GT(press("Return", 1000, 60000), 0) << run.report().toStdString();
            ASSERT_GT(press("Home"), 0) << run.report().toStdString();
            const double ms = soundStartAfterKey("Down", 5000);
            EXPECT_GE(ms, 0) << run.report().toStdString();
            EXPECT_LT(ms, 1000);
            // Esc waits for a second press before it acts: the next key goes once it has answered.
            ASSERT_GT(press("Escape"), 0) << run.report().toStdString();
            ASSERT_GT(press("Down"), 0) << run.report().toStdString();
        }
        // A voice writes what it was given as it works, which on a busy machine may be a moment after
        // the sound was first heard.
        for (const QString &name : sayings)
            EXPECT_TRUE(QTest::qWaitFor([&] { return given().contains(name); }, 10000)) << qPrintable(name) << "\n"
                                                                                        << qPrintable(given());
    }

    // What the voices were given so far: Open JTalk, and espeak-ng for what a slow Open JTalk handed
    // back on a busy machine.
    QString given() const
    {
        QString all;
        const QStringList notes = {QStringLiteral("openjtalk-*.txt"), QStringLiteral("utterance-*.txt")};
        for (const QString &name : QDir(wav.path()).entryList(notes, QDir::Files)) {
            QFile note(QDir(wav.path()).filePath(name));
            if (note.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(note.readAll());
        }
        return all;
    }

    QTemporaryDir wav;
};

// An article line of nothing but emoji, symbols or combining marks is heard as soon as Down reaches
// it: Open JTalk says the names of its characters.
TEST_F(HeardSymbols, ALineOfNothingButSymbolsIsHeardAtOnce)
{
    SymbolSite symbols;
    hearEachLine(symbols, SymbolSite::lines().size(),
                 {QStringLiteral("にっこり笑う"), QStringLiteral("クロボシ"), QStringLiteral("結合文字")});
}

// Emoji and kanji newer than Qt's tables are heard by their names, and so is a headline of nothing
// but emoji after its number and unread mark.
TEST_F(HeardSymbols, CharactersOfUnicode15AndAHeadlineOfEmojiAreHeard)
{
    const QStringList stories = {QStringLiteral("🩷🩶🫨"), QString::fromUtf16(u"\U00031350\U00031351")};
    SymbolSite symbols(stories, QStringLiteral("🐙🐙🐙"));
    hearEachLine(symbols, stories.size(), {QStringLiteral("ピンクハート"), QStringLiteral("漢字")});
    if (IsSkipped() || HasFatalFailure())
        return;
    // Down has reached the headline, and it was heard: by its emoji's names too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return given().contains(QStringLiteral("タコ")); }, 5000)) << qPrintable(given());
}

// A few headlines of the reading table, read with Down in a headline list by one of the program's
// own Japanese voices on a private sound server, each beside a headline that is its reading in
// katakana: each is heard, its sound about as long as its reading's by the same voice (a symbol said
// by its shape or a word spelled letter by letter is far longer), and what the voice was given for
// it as it ran, chunk by chunk, is read right by the voice's own analysis.
class HeardHeadlines : public HeardSymbols, public ::testing::WithParamInterface<int>
{
protected:
    bool openJTalk() const { return GetParam() == 1; }

    QStringList notes() const
    {
        const QString pattern = openJTalk() ? QStringLiteral("openjtalk-*.txt") : QStringLiteral("utterance-*.txt");
        return QDir(wav.path()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    // A note's field ("text", "id").
    QString field(const QString &note, const QString &name) const
    {
        QFile file(QDir(wav.path()).filePath(note));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(name + QLatin1Char('=')))
                return line.mid(name.size() + 1);
        }
        return {};
    }

    // What the voice was given for the last text it spoke since the notes `before` were there: Open
    // JTalk's chunks of it, or espeak-ng's one text.
    QStringList givenLast(const QStringList &before) const
    {
        QStringList fresh;
        for (const QString &note : notes()) {
            if (!before.contains(note))
                fresh.append(note);
        }
        if (fresh.isEmpty())
            return {};
        if (!openJTalk())
            return {field(fresh.last(), QStringLiteral("text"))};
        const QString id = field(fresh.last(), QStringLiteral("id"));
        QStringList chunks;
        for (const QString &note : std::as_const(fresh)) {
            if (field(note, QStringLiteral("id")) == id)
                chunks.append(field(note, QStringLiteral("text")));
        }
        return chunks;
    }

    // What the voice says for what it was given: Open JTalk's analysis of each chunk, or espeak-ng's
    // clauses (with nothing in English).
    QStringList said(const QStringList &given, const OpenJTalkSynth::Files &files)
    {
        QString why;
        QStringList out;
        if (openJTalk()) {
            for (const QStringList &words : VoiceAnalysis::openJTalkWords(given, files, &why))
                out.append(words.join(QString()));
        } else {
            for (const VoiceAnalysis::EspeakHeard &heard : VoiceAnalysis::espeakHeard(given, &why)) {
                out += heard.clauses;
                EXPECT_EQ(heard.english, QString());
            }
        }
        EXPECT_EQ(why, QString());
        return out;
    }
};

TEST_P(HeardHeadlines, AreHeardAsTheyAreRead)
{
    const OpenJTalkSynth::Files files = OpenJTalkSynth::Files::installed();
    if (openJTalk() && !files.missing().isEmpty())
        GTEST_SKIP() << "Open JTalk is not installed: " << qPrintable(files.missing());
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    recording = std::make_unique<SinkRecording>(20);
    if (!recording->why().isEmpty())
        GTEST_SKIP() << qPrintable(recording->why());
    const QStringList heard = {QStringLiteral("１２，５００人が参加"), QStringLiteral("前年比▲3.5%の減少"),
                               QStringLiteral("速報―地震発生"), QStringLiteral("e-Sportsの大会"),
                               QStringLiteral(".5%の利下げ")};
    QList<ReadingScore::Row> rows;
    for (const ReadingScore::Row &row : ReadingScore::rows(QStringLiteral(TOLVANE_FIXTURES "/reading-headlines.tsv"))) {
        if (heard.contains(row.text))
            rows.append(row);
    }
    ASSERT_EQ(rows.size(), heard.size());
    // The list opens on a headline of its own, said with the list's announcement; then each headline
    // of the table, and after it its reading.
    QStringList titles = {QStringLiteral("見出しの一覧")};
    for (const ReadingScore::Row &row : std::as_const(rows))
        titles << row.text << QString(row.reading).remove(QLatin1Char(' ')).section(QLatin1Char('|'), 0, 0);
    const SymbolSite site(QStringList(titles.size(), QStringLiteral("本文")), QString(), titles);
    run.useDefaultVoice();
    run.setEnvironment(QStringLiteral("TOLVANE_SPEECH_WAV_DIR"), wav.path());
    run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    // The fastest speech with the voice of the parameter: 1 Open JTalk, 2 espeak-ng's Japanese.
    run.writeHomeFile(QStringLiteral("option.ini"), QByteArrayLiteral(";10;10;5;") + QByteArray::number(GetParam()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_GE(soundAfter(0, 1000, 60000), 1000) << run.report().toStdString();
    for (const char *key : {"Home", "Return", "Down", "Return", "Down", "Return"})
        ASSERT_GT(press(key, 700), 0) << key << "\n" << run.report().toStdString();

    QList<qint64> ms;
    QList<QStringList> given;
    for (qsizetype item = 1; item < titles.size(); ++item) {
        SCOPED_TRACE(qPrintable(titles.at(item)));
        const QStringList before = notes();
        ms.append(press("Down", 700));
        EXPECT_GT(ms.last(), 0) << "not heard\n" << run.report().toStdString();
        // A voice writes what it was given as it works, which on a busy machine may be a moment after
        // the sound was heard.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !givenLast(before).isEmpty(); }, 5000)) << "no note of what was given";
        given.append(givenLast(before));
    }

    for (qsizetype r = 0; r < rows.size(); ++r) {
        const ReadingScore::Row &row = rows.at(r);
        SCOPED_TRACE(qPrintable(row.text));
        QStringList chunks = given.at(2 * r);
        std::cout << qPrintable(row.text) << ": " << ms.at(2 * r) << " ms of sound, its reading's " << ms.at(2 * r + 1)
                  << " ms; given " << qPrintable(chunks.join(QLatin1Char('|'))) << "\n";
        const double ratio = double(ms.at(2 * r)) / double(qMax<qint64>(1, ms.at(2 * r + 1)));
        EXPECT_GT(ratio, 0.8);
        EXPECT_LT(ratio, 1.2);
        // The item's number (a chunk of its own for Open JTalk) and its unread mark come first.
        const QString number = QString::number(2 * r + 2);
        QString reading = QStringLiteral("ミドク ") + row.reading;
        if (openJTalk() && !chunks.isEmpty() && chunks.first().trimmed() == number)
            chunks.removeFirst();
        else
            reading.prepend(NumberReading::integer(number) + QLatin1Char(' '));
        ASSERT_FALSE(chunks.isEmpty());
        EXPECT_EQ(ReadingScore::differs(reading, said(chunks, files)), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, HeardHeadlines, ::testing::Values(1, 2),
                         [](const auto &info) { return std::string(info.param == 1 ? "OpenJTalk" : "Espeak"); });

// An open_jtalk that never ends, and a listener who keeps moving: a key every 1.5 s, never leaving
// one alone for the two seconds a hang takes to show. Every key from the second on is heard (the
// first is what the voice is found out on), each well before the next. The second is heard late,
// and may still be heard at the third: the keys from the third on also wait for quiet longer than a
// pause between words, as an answer that cuts into a sound cannot be told from it on the recording.
TEST_F(Heard, KeysEveryOneAndAHalfSecondsAreHeardWhileOpenJTalkHangs)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    recording = std::make_unique<SinkRecording>(20);
    if (!recording->why().isEmpty())
        GTEST_SKIP() << qPrintable(recording->why());
    ASSERT_TRUE(startWithOpenJTalk("exec sleep 600")) << run.report().toStdString();
    // The greeting, from espeak-ng once Open JTalk has been waited for.
    ASSERT_GE(soundAfter(0, 1000, 60000), 1000) << run.report().toStdString();
    constexpr int kPaceMs = 1500;
    for (int key = 1; key <= 6; ++key) {
        SCOPED_TRACE(key);
        QElapsedTimer pace;
        pace.start();
        if (key > 2)
            waitForQuiet(400, 8000);
        // The second key is the one the hang could swallow: it is heard before the next key is due.
        // The voice is espeak-ng's from then on; how soon it answers is the benchmark's to measure.
        const double ms = soundStartAfterKey("Down", key > 2 ? 3000 : kPaceMs - 100);
        if (key > 1) {
            EXPECT_GE(ms, 0) << "not heard\n" << run.report().toStdString();
        }
        QTest::qWait(int(qMax<qint64>(0, kPaceMs - pace.elapsed())));
    }
}

// An open_jtalk that answers each text 1.7 s late (a slow or busy machine), and a listener who
// presses Down every second: Open JTalk is slower than the keys, so from the second key on each
// item goes to espeak-ng at once and is heard within 1.4 s, however long Open JTalk goes on being
// slow. (An answer for an item already passed must not hold the next one back as a hang would.)
TEST_F(Heard, KeysEverySecondAreHeardWhileOpenJTalkIsSlow)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    const QString real = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    if (real.isEmpty())
        GTEST_SKIP() << "open_jtalk is not installed";
    recording = std::make_unique<SinkRecording>(20);
    if (!recording->why().isEmpty())
        GTEST_SKIP() << qPrintable(recording->why());
    // The same open_jtalk, once the text it is given has waited 1.7 s.
    ASSERT_TRUE(
        startWithOpenJTalk("text=$(cat)\nsleep 1.7\nprintf '%s\\n' \"$text\" | exec " + real.toUtf8() + " \"$@\""))
        << run.report().toStdString();
    // The greeting, from Open JTalk, with pauses as long as a chunk is late.
    ASSERT_GE(soundAfter(0, 3000, 60000), 1000) << run.report().toStdString();
    constexpr int kPaceMs = 1000;
    QStringList heard;
    for (int key = 1; key <= 12; ++key) {
        SCOPED_TRACE(key);
        QElapsedTimer pace;
        pace.start();
        // The first key is what Open JTalk is found slow on.
        const double ms = soundStartAfterKey("Down", key > 1 ? 1400 : kPaceMs - 100);
        heard.append(QString::number(qRound(ms)));
        if (key > 1) {
            EXPECT_GE(ms, 0) << "not heard within 1.4 s\n" << run.report().toStdString();
        }
        QTest::qWait(int(qMax<qint64>(0, kPaceMs - pace.elapsed())));
    }
    std::cout << "milliseconds from each key to its sound: " << qPrintable(heard.join(QLatin1Char(' '))) << "\n";
    // Slow is no failure: Open JTalk is not given up for the session.
    EXPECT_FALSE(run.report().contains(QStringLiteral("cannot be used"))) << run.report().toStdString();
}

// With real keys on a private X server, where a dialog takes the keys typed into it.
class HeardOnScreen : public Heard
{
protected:
    HeardOnScreen() : Heard(ProgramRun::Screen::Xvfb) {}
};

TEST_F(Heard, TheGreetingAMenuItemAndArticleLines)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    recording = std::make_unique<SinkRecording>();
    if (!recording->why().isEmpty())
        GTEST_SKIP() << qPrintable(recording->why());
    run.useDefaultVoice();
    run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile());
    ASSERT_TRUE(run.start()) << run.report().toStdString();

    // "Tolvaneへようこそ。" and the network state: well over a second of speech.
    EXPECT_GE(soundAfter(0, 1000, 60000), 1000) << run.report().toStdString();
    // "1 ニュースソース一覧"
    EXPECT_GE(press("Down"), 400) << run.report().toStdString();
    for (const char *key : {"Return", "Down", "Return", "Down"})
        ASSERT_GT(press(key), 0) << key << "\n" << run.report().toStdString();
    // The feed is fetched and the list opens on its first headline; then the second headline.
    ASSERT_GT(press("Return", 1000, 60000), 0) << run.report().toStdString();
    ASSERT_GT(press("Down"), 0) << run.report().toStdString();
    // The announcement, then the article's lines one after another: "この記事は8文です。",
    // "駅前に新しい図書館が開館しました。", "蔵書はおよそ十万冊です。" and more.
    EXPECT_GE(press("Return", 1500, 90000), 4000) << run.report().toStdString();
    // Moves in the read article, each answered aloud: the last line with text (the article ends
    // with a blank line), "これよりあとにリンクはありません", the first line.
    for (const char *key : {"End", "Tab", "Home"})
        EXPECT_GE(press(key), 300) << key << "\n" << run.report().toStdString();
    // End cut short by Home: the line Home reaches is heard after the stop.
    ASSERT_TRUE(run.pressKey(QStringLiteral("End")));
    EXPECT_GE(press("Home"), 300) << run.report().toStdString();
}

// The talking edit box speaks through the same voice: the find dialog's title, then each typed
// letter, also one typed while the one before is still being spoken.
TEST_F(HeardOnScreen, TheFindDialogAndTheLettersTypedIntoIt)
{
    if (!pulse.why().isEmpty())
        GTEST_SKIP() << qPrintable(pulse.why());
    recording = std::make_unique<SinkRecording>();
    if (!recording->why().isEmpty())
        GTEST_SKIP() << qPrintable(recording->why());
    run.useDefaultVoice();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_GE(soundAfter(0, 1000, 60000), 1000) << run.report().toStdString();

    // "検索ダイアログ"
    ASSERT_GT(press("f"), 0) << run.report().toStdString();
    // The dialog takes keys a moment after it has said its title: "ティー" once it does. The letters
    // typed here are no command of the main window, so only the dialog's box can answer them.
    qint64 letter = 0;
    for (int tries = 0; tries < 10 && letter == 0; ++tries)
        letter = press("t", 700, 5000);
    EXPECT_GT(letter, 0) << run.report().toStdString();
    // "ダブリュー" cut short by "エックス": speech goes on after the stop.
    recording->collect();
    const qint64 from = recording->recordedMs();
    ASSERT_TRUE(run.pressKey(QStringLiteral("w")));
    ASSERT_TRUE(run.pressKey(QStringLiteral("x")));
    EXPECT_GT(soundAfter(from, 1000, 30000), 0) << run.report().toStdString();
}

} // namespace
