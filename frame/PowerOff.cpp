#include "frame/PowerOff.h"

#include "core/GlobalState.h"
#include "platform/Clock.h"
#include "speech/SpeakRoutine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QTimer>

#include <cstdint>

namespace {

struct State {
    QString folder;
    std::function<qint32(qint32)> handler;
};

State &powerOffState()
{
    static State s;
    return s;
}

} // namespace

const QString PowerOff::FailedText = QStringLiteral("電源を切れませんでした");

void PowerOff::setProgramFolder(const QString &folder)
{
    powerOffState().folder = folder;
}

void PowerOff::setHandler(std::function<qint32(qint32)> handler)
{
    powerOffState().handler = std::move(handler);
}

std::optional<qint32> PowerOff::wsPoweroff(qint32 force)
{
    if (powerOffState().handler)
        return powerOffState().handler(force);
    const QString folder =
        powerOffState().folder.isEmpty() ? QCoreApplication::applicationDirPath() : powerOffState().folder;
    // By absolute path, so a library of that name elsewhere on the search path is never taken.
    QLibrary library(QDir(folder).absoluteFilePath(QStringLiteral("powerdown")));
    using Function = std::int32_t (*)(std::int32_t);
    auto function = reinterpret_cast<Function>(library.resolve("wsPoweroff"));
    if (!function)
        return std::nullopt;
    return function(force);
}

bool PowerOff::reportOutcome(std::optional<qint32> answer)
{
    if (answer == 0)
        return true;
    if (answer)
        qWarning().noquote() << QStringLiteral("The power-off was refused (code %1)").arg(*answer);
    else
        qWarning().noquote() << QStringLiteral("The power-off library or its call is missing");
    GlobalState &g = GlobalState::instance();
    GlobalDef::Speak(FailedText, true, 0);
    // Both clocks bound the wait: the program's (which tests move) and the real one, so an engine
    // that never reports the end cannot hold the exit up.
    const qint64 start = Clock::elapsedMs();
    QElapsedTimer real;
    real.start();
    while (!g.m_SpeechDone && Clock::elapsedMs() - start < kFailedWaitMs && real.elapsed() < kFailedWaitMs) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}
