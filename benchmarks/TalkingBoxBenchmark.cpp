/*
 * Times keys in a read-only text box that speaks. Main builds one Viewer holding about 1 MB of
 * text, checks that a line move reaches the recording engine, and then runs the benchmarks through
 * the shared viewer pointer. After each key, timing pauses while clear drains the rig and empties
 * the engine's record, so speech left over from one key is not measured with the next.
 */
#include "core/CSettings.h"
#include "dialogs/DialogSeams.h"
#include "speech/CShosaiYomi.h"
#include "speech/mSpeakTextBox.h"
#include "support/TempDataFolder.h"
#include "support/speech/SpeechRig.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// A viewer's read-only box holding about 1 MB of article text (UTF-16), with the shipped readings,
// the recording engine as the program's engine. Every key goes through the box, its talking filter
// and the speech routine to the engine.
struct Viewer {
    TempDataFolder data;
    SpeechRig rig;
    QPlainTextEdit edit;

    Viewer()
    {
        // Settings and readings are loaded before the box is attached, so its talking filter has
        // them from the first key.
        CSettings::instance().InitInstance();
        mSpeakTextBox::readings().InitInstance(QStringLiteral(TOLVANE_DATA));
        QString text;
        const QString line = QStringLiteral("東京都内の天気は晴れ、最高気温は二十三度の見込みです。Weather 23C.\n");
        // 512 Ki UTF-16 units, about 1 MB.
        while (text.size() < 512 * 1024)
            text += line;
        edit.setPlainText(text);
        edit.setReadOnly(true);
        edit.setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        rig.engine.selectEngine(1);
        edit.show();
        QTextCursor c = edit.textCursor();
        // The cursor starts mid-text, so both Up and Down always find a line.
        c.setPosition(int(text.size() / 2));
        edit.setTextCursor(c);
        edit.setFocus();
        DialogSeams::attachTalkingBox(&edit, &edit);
    }
    ~Viewer() { DialogSeams::detachTalkingBox(); }
    void clear()
    {
        // Runs finish until it returns false, so nothing queued is left for the next key.
        while (rig.finish()) {
        }
        rig.engine.clearRecord();
    }
};

Viewer *viewer = nullptr;

void BM_LineMove(benchmark::State &state)
{
    // Alternating Down and Up keeps the cursor near the middle for any number of iterations.
    bool down = true;
    for (auto _ : state) {
        QTest::keyClick(&viewer->edit, down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
        state.PauseTiming();
        viewer->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LineMove)->Unit(benchmark::kMillisecond);

void BM_CtrlDigit(benchmark::State &state)
{
    // The argument is a Qt key code: Ctrl+9 and Ctrl+0 are each timed.
    const auto key = Qt::Key(state.range(0));
    for (auto _ : state) {
        QTest::keyClick(&viewer->edit, key, Qt::ControlModifier);
        state.PauseTiming();
        viewer->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CtrlDigit)->Arg(Qt::Key_9)->Arg(Qt::Key_0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform has to be chosen before QApplication exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Viewer v;
    viewer = &v;
    // Measure only a box that really reads: one line move must reach the engine.
    QTest::keyClick(&v.edit, Qt::Key_Down);
    QTest::keyClick(&v.edit, Qt::Key_Down);
    const QStringList said = v.rig.engine.texts();
    if (said.isEmpty()) {
        qWarning("The talking box said nothing on a line move");
        return 1;
    }
    qInfo("A line move says: %s", qPrintable(said.constLast()));
    v.clear();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The pointer is cleared before v is destroyed at the end of main.
    viewer = nullptr;
    return 0;
}
