// Opening the text viewer on a 1 MB article, as the whole-text command does, until its caption is
// handed to the speech engine: the time a user waits before hearing that the viewer is there.
// The article is Japanese news text with CR LF line ends, 1 MB in UTF-8; the viewer opens in manual
// mode with the caret on a line in the middle, on the offscreen platform.
// Usage: bench_viewer_open [rounds]

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "dialogs/TalkingDialogs.h"
#include "sources/HelpMenu.h"
#include "speech/RecordingEngine.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kLines[] = {
    "政府は二十日、新しい経済対策を閣議決定しました。",
    "対策の規模は国と地方を合わせておよそ三十兆円です。",
    "物価の上昇が続くなか、家計への支援を急ぐ考えです。",
    "与党の幹部は「できるだけ早く国会で成立させたい」と話しました。",
    "一方、野党は財源の裏付けが乏しいと批判しています。",
    "専門家の間では、効果を疑問視する声も出ています。",
};

// Records when the first text reaches the engine, then closes the viewer.
class TimingEngine : public RecordingEngine
{
public:
    QElapsedTimer clock;
    qint64 handedAtNs = -1;

protected:
    bool doSpeak(quint64 id, const QString &text) override
    {
        if (handedAtNs < 0) {
            handedAtNs = clock.nsecsElapsed();
            QTimer::singleShot(0, [] {
                if (auto *viewer = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    viewer->done(QDialog::Rejected);
            });
        }
        return RecordingEngine::doSpeak(id, text);
    }
};

QString article()
{
    QString text;
    qsizetype bytes = 0;
    for (int i = 0; bytes < 1024 * 1024; ++i) {
        const QString line = QString::fromUtf8(kLines[i % std::size(kLines)]) + QStringLiteral("\r\n");
        text += line;
        bytes += line.toUtf8().size();
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    for (const char *name : {"caption.txt", "help.txt"})
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(name)), home.filePath(name));
    QDir::setCurrent(home.path());
    CSettings::instance().InitInstance();
    CStringTable::instance().InitInstance();
    HelpMenu::global().Initialize();

    TimingEngine engine;
    engine.setAutoFinish(true);
    engine.selectEngine(1);
    GlobalState &g = GlobalState::instance();
    g.speechEngine = &engine;
    g.m_SpeechDone = true;

    DialogServices services;
    services.playSound = [](const QString &) {};
    TalkingDialogs dialogs(services);
    const QString text = article();
    const qint32 middle = qint32(text.indexOf(QStringLiteral("\r\n"), text.size() / 2)) + 2;
    std::printf("article: %lld characters, %lld bytes in UTF-8, %lld lines\n", qint64(text.size()),
                qint64(text.toUtf8().size()), qint64(text.count(QStringLiteral("\r\n"))));

    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        engine.handedAtNs = -1;
        engine.clock.start();
        dialogs.EditModeViewer(text, CStringTable::instance().Get_(38), middle, false);
        if (engine.handedAtNs >= 0)
            ms.push_back(double(engine.handedAtNs) / 1e6);
    }
    if (ms.empty()) {
        std::printf("the caption was never spoken\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("open to caption handed over: n=%zu median %.1f ms  min %.1f ms  max %.1f ms\n", ms.size(),
                ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
