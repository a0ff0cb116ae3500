/*
 * Checks how SpeechEngineFactory picks an engine from the TOLVANE_SPEECH environment variable, and
 * that the recording engine writes each spoken text to the file named by
 * TOLVANE_SPEECH_TRANSCRIPT. ScopedEnv sets a variable for one scope, so each case and test starts
 * from its own value.
 */
#include "speech/SpeechEngineFactory.h"
#include "speech/EspeakEngine.h"
#include "speech/RecordingEngine.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Sets the variable in the constructor and unsets it, rather than restoring an earlier value, in
// the destructor. Two instances in one scope are destroyed in reverse order.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char *m_name;
};

TEST(SpeechEngineFactory, TheEnvironmentChoosesTheEngine)
{
    struct Case {
        const char *value;
        SpeechEngineFactory::Kind kind;
    };
    // An empty value and an unknown name such as "festival" both fall back to Espeak. The
    // mixed-case "SpeechD" is expected to map to Speechd.
    const Case cases[] = {{"", SpeechEngineFactory::Kind::Espeak},
                          {"espeak", SpeechEngineFactory::Kind::Espeak},
                          {"SpeechD", SpeechEngineFactory::Kind::Speechd},
                          {"recording", SpeechEngineFactory::Kind::Recording},
                          {"festival", SpeechEngineFactory::Kind::Espeak}};
    for (const Case &c : cases) {
        ScopedEnv env("TOLVANE_SPEECH", c.value);
        EXPECT_EQ(SpeechEngineFactory::chosenKind(), c.kind) << c.value;
    }
    // An explicit kind bypasses the environment; by this point the loop's last ScopedEnv has
    // already unset the variable.
    std::unique_ptr<SpeechEngine> engine(SpeechEngineFactory::create(SpeechEngineFactory::Kind::Espeak));
    EXPECT_NE(qobject_cast<EspeakEngine *>(engine.get()), nullptr);
}

TEST(SpeechEngineFactory, TheRecordingEngineWritesATranscriptAndEndsEachText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("speech.txt"));
    ScopedEnv kind("TOLVANE_SPEECH", "recording");
    ScopedEnv transcript("TOLVANE_SPEECH_TRANSCRIPT", path.toUtf8());
    // With no argument, create() consults the environment set just above.
    std::unique_ptr<SpeechEngine> engine(SpeechEngineFactory::create());
    ASSERT_NE(qobject_cast<RecordingEngine *>(engine.get()), nullptr);

    // The spy is connected before the first speak so that no AudioStop can be missed.
    QSignalSpy stops(engine.get(), &SpeechEngine::AudioStop);
    ASSERT_TRUE(engine->selectEngine(2));
    engine->setValue(SpeechEngine::Param::Pitch, 120);
    engine->speak(QStringLiteral("メニューです"));
    engine->speak(QStringLiteral("two\r\nlines"));
    // Each wait allows up to 5 s for one more signal; a timeout returns false and ends the loop,
    // and the count is then checked below.
    while (stops.size() < 2 && stops.wait(5000)) {
    }
    EXPECT_EQ(stops.size(), 2);
    EXPECT_FALSE(engine->isBusy());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line holds the engine number (2) and pitch (120) chosen above, two more fields of 0,
    // then the text with its CRLF replaced by one space, for example "two lines".
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("2\t120\t0\t0\tメニューです\n2\t120\t0\t0\ttwo lines\n"));
}

} // namespace
