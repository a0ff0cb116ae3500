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
    while (m_socket->canReadLine()) {
        const QString line = QString::fromUtf8(m_socket->readLine()).trimmed();
        if (!line.isEmpty())
            m_pending.enqueue(line);
    }
    // Pressed from the event loop, not from here: a key that opens a modal dialog holds its press
    // until the dialog closes, and the socket tells of no new lines while this slot has not returned.
    if (!m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &KeyFeed::pressNext, Qt::QueuedConnection);
}

void KeyFeed::pressNext()
{
    if (m_pending.isEmpty())
        return;
    const QString keyName = m_pending.dequeue();
    // The next key is due even while this one's dialog is open: it is that dialog's key then.
    if (!m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &KeyFeed::pressNext, Qt::QueuedConnection);
    press(keyName);
}

void KeyFeed::press(const QString &keyName)
{
    const QKeySequence sequence = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    if (sequence.isEmpty()) {
        std::fprintf(stderr, "tolvane: the key feed names no key: %s\n", qPrintable(keyName));
        return;
    }
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const QString text = (modifiers & ~Qt::ShiftModifier) || key > 0xff ? QString() : QString(QChar(key)).toLower();

    // The window is looked up again for the release: the press may have opened or closed one.
    const auto target = [this]() -> QWindow * {
        if (QWindow *focus = QGuiApplication::focusWindow())
            return focus;
        return m_fallback ? m_fallback->windowHandle() : nullptr;
    };
    if (QPointer<QWindow> window = target()) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window, &down);
    }
    if (QPointer<QWindow> window = target()) {
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(window, &up);
    }
}
