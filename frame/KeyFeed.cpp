#include "frame/KeyFeed.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

bool oneCharacter(const QString &name)
{
    return name.size() == 1 || (name.size() == 2 && name.at(0).isHighSurrogate());
}

} // namespace

void KeyFeed::startIfAsked(QWidget *fallback)
{
    const QString name = qEnvironmentVariable(Variable);
    if (!name.isEmpty())
        new KeyFeed(name, fallback);
}

KeyFeed::KeyFeed(const QString &name, QWidget *fallback)
    : QObject(QCoreApplication::instance()), m_socket(new QLocalSocket(this)), m_fallback(fallback)
{
    connect(m_socket, &QLocalSocket::readyRead, this, &KeyFeed::readLines);
    m_socket->connectToServer(name);
    if (!m_socket->waitForConnected(5000))
        std::fprintf(stderr, "tolvane: cannot connect to the key feed %s\n", qPrintable(name));
}

void KeyFeed::readLines()
{
    // Each key is pressed from a call of its own, queued, never from inside the socket's signal: a
    // key may open a modal dialog whose event loop runs until it closes, and the socket does not
    // signal again while its signal is being handled, so the keys for the dialog would never come.
    while (m_socket->canReadLine()) {
        const QString line = QString::fromUtf8(m_socket->readLine()).trimmed();
        if (line.isEmpty())
            continue;
        m_pending.append(line);
        QMetaObject::invokeMethod(this, &KeyFeed::pressNext, Qt::QueuedConnection);
    }
}

void KeyFeed::pressNext()
{
    if (!m_pending.isEmpty())
        press(m_pending.takeFirst());
}

void KeyFeed::press(const QString &line)
{
    // "repeat:" before a key: one press of a key held down, as the platform's key repeat sends it.
    const bool repeat = line.startsWith(RepeatPrefix);
    const QString keyName = repeat ? line.mid(RepeatPrefix.size()) : line;
    const QKeySequence sequence = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    if (sequence.isEmpty()) {
        std::fprintf(stderr, "tolvane: the key feed names no key: %s\n", qPrintable(keyName));
        return;
    }
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QString text;
    // A character named by itself types itself, also one outside Latin-1 (typed text, not a key name).
    if (!(modifiers & ~Qt::ShiftModifier))
        text = key <= 0xff ? QString(QChar(key)).toLower() : oneCharacter(keyName) ? keyName : QString();

    // The window is looked up again for the release: the press may have opened or closed one.
    const auto target = [this]() -> QWindow * {
        if (QWindow *focus = QGuiApplication::focusWindow())
            return focus;
        return m_fallback ? m_fallback->windowHandle() : nullptr;
    };
    if (QPointer<QWindow> window = target()) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text, repeat);
        QCoreApplication::sendEvent(window, &down);
    }
    if (QPointer<QWindow> window = target()) {
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text, repeat);
        QCoreApplication::sendEvent(window, &up);
    }
}
