#include "speech/OpenJTalkSynth.h"

#include "platform/ChildProcess.h"
#include "speech/WavFile.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Processes started and not yet seen to end, those killed and left to end by themselves among them.
int g_living = 0;

// A chunk takes well under a second on an idle machine; this only catches a process that hangs.
constexpr int kTimeoutBaseMs = 15000;
constexpr int kTimeoutPerCharMs = 50;
// Enough of standard error to tell its messages apart.
constexpr qsizetype kMaxErrorBytes = 4096;

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

// The last line open_jtalk wrote to standard error, for the one line we print.
QString lastLine(const QByteArray &err)
{
    const QList<QByteArray> lines = err.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

} // namespace

OpenJTalkSynth::Files OpenJTalkSynth::Files::installed()
{
    Files files;
    files.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    files.dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
    files.voice = QStringLiteral("/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice");
    return files;
}

QString OpenJTalkSynth::Files::missing() const
{
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return QStringLiteral("the program open_jtalk");
    if (dictionary.isEmpty() || !QFileInfo::exists(dictionary + QStringLiteral("/sys.dic")))
        return QStringLiteral("the dictionary ") + dictionary;
    if (voice.isEmpty() || !QFileInfo(voice).isFile())
        return QStringLiteral("the voice ") + voice;
    return QString();
}

OpenJTalkSynth::OpenJTalkSynth(const Files &files, QObject *parent) : QObject(parent), m_files(files)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &OpenJTalkSynth::onTimeout);
}

OpenJTalkSynth::~OpenJTalkSynth()
{
    cancel();
}

int OpenJTalkSynth::living()
{
    return g_living;
}

void OpenJTalkSynth::launch(const Settings &settings)
{
    m_process = new QProcess;
    m_written = 0;
    ++g_living;
    QProcess *process = m_process;
    connect(process, &QProcess::finished, this, &OpenJTalkSynth::onFinished);
    connect(process, &QProcess::errorOccurred, this, &OpenJTalkSynth::onError);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        const QByteArray out = process->readAllStandardOutput();
        m_out += out;
        wrote(out.size());
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        const QByteArray err = process->readAllStandardError();
        m_err += err;
        if (m_err.size() > kMaxErrorBytes)
            m_err = m_err.right(kMaxErrorBytes);
        wrote(err.size());
    });
    // Killed with the program however it ends, even by a signal that lets nothing of it run.
    ChildProcess::guard(*process, [parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process->start(m_files.program, arguments(m_files, settings));
}

void OpenJTalkSynth::wrote(qsizetype bytes)
{
    // Bounded whether a text is being made or the process waits loaded for one, on either channel:
    // a process that writes without end would otherwise take all the memory there is, or the time
    // of the thread that reads what little of it is kept.
    m_written += bytes;
    if (m_written <= kMaxOutputBytes)
        return;
    if (m_running) {
        report(Outcome::Failed, {}, QStringLiteral("far more output than the text can make"));
        return;
    }
    cancel();
    m_out.clear();
    emit failedWhileLoaded(QStringLiteral("open_jtalk wrote far more than any text makes before it had one"));
}

QStringList OpenJTalkSynth::arguments(const Files &files, const Settings &settings)
{
    return {QStringLiteral("-x"),  files.dictionary,
            QStringLiteral("-m"),  files.voice,
            QStringLiteral("-ow"), QStringLiteral("/dev/stdout"),
            QStringLiteral("-s"),  QString::number(kSampleRate),
            QStringLiteral("-r"),  number(settings.rate),
            QStringLiteral("-fm"), number(settings.halfTones),
            QStringLiteral("-g"),  number(settings.gainDb)};
}

void OpenJTalkSynth::prepare(const Settings &settings)
{
    cancel();
    m_out.clear();
    m_err.clear();
    m_prepared = true;
    m_preparedSettings = settings;
    launch(settings);
}

bool OpenJTalkSynth::isPreparedFor(const Settings &settings) const
{
    return m_prepared && m_process && m_process->state() != QProcess::NotRunning && m_preparedSettings == settings;
}

void OpenJTalkSynth::start(const QString &chunk, const Settings &settings)
{
    const bool ready = isPreparedFor(settings);
    if (!ready) {
        cancel();
        m_out.clear();
        m_err.clear();
    }
    m_prepared = false;
    m_running = true;
    m_timeout.start(kTimeoutBaseMs + kTimeoutPerCharMs * int(qMin<qsizetype>(chunk.size(), 1000)));
    if (!ready)
        launch(settings);
    if (!m_running || !m_process)
        return; // it could not start, and has said so
    // One line: open_jtalk reads no further than the first line break.
    QByteArray line = chunk.toUtf8();
    line.replace('\n', ' ');
    line.append('\n');
    m_process->write(line);
    m_process->closeWriteChannel();
}

void OpenJTalkSynth::cancel()
{
    m_running = false;
    m_prepared = false;
    m_timeout.stop();
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    // Killed and left to end by itself: waiting for it here would hold the key that stopped it.
    // The process object goes once its end is seen, so no process is left unreaped.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        --g_living;
        return;
    }
    QObject::connect(process, &QProcess::finished, process, [process] {
        process->deleteLater();
        --g_living;
    });
    process->kill();
}

void OpenJTalkSynth::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_prepared = false;
    if (!m_running || !m_process)
        return;
    m_out += m_process->readAllStandardOutput();
    m_err += m_process->readAllStandardError();
    if (status == QProcess::CrashExit) {
        report(Outcome::Failed, {}, QStringLiteral("open_jtalk ended abnormally"));
        return;
    }
    if (exitCode == 0) {
        QByteArray pcm;
        int rate = 0;
        if (WavFile::parse(m_out, &pcm, &rate) && rate == kSampleRate && !pcm.isEmpty())
            report(Outcome::Audio, pcm, QString());
        else
            report(Outcome::Failed, {}, QStringLiteral("open_jtalk gave no usable audio"));
        return;
    }
    // open_jtalk says "cannot be loaded" for a missing or damaged dictionary or voice, and "No phoneme"
    // when the text has nothing it can say.
    if (m_err.contains("cannot be loaded") || m_err.contains("Cannot open"))
        report(Outcome::FilesBroken, {}, lastLine(m_err));
    else if (m_err.contains("No phoneme") || m_err.contains("cannot be synthesized"))
        report(Outcome::Nothing, {}, QString());
    else
        report(Outcome::Failed, {}, QStringLiteral("open_jtalk failed (exit code %1)").arg(exitCode));
}

void OpenJTalkSynth::onError(QProcess::ProcessError error)
{
    // Crashes and timeouts end with finished(); only a failed start comes here alone.
    if (error == QProcess::FailedToStart)
        m_prepared = false;
    if (error == QProcess::FailedToStart && m_running)
        report(Outcome::FilesBroken, {},
               QStringLiteral("open_jtalk cannot be started: ") + (m_process ? m_process->errorString() : QString()));
}

void OpenJTalkSynth::onTimeout()
{
    if (m_running)
        report(Outcome::Failed, {}, QStringLiteral("open_jtalk did not finish in time"));
}

void OpenJTalkSynth::report(Outcome outcome, const QByteArray &pcm, const QString &why)
{
    cancel();
    m_out.clear();
    emit done(outcome, pcm, why);
}
