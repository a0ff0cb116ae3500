#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>

#include <sys/types.h>

// fcitx5 with mozc on a private session bus, serving one private X server, as a user's desktop
// runs it: a program started with clientEnvironment() types Japanese through it, and the test
// switches it through fcitx5's controller. mozc's server refuses to run as root, and CI runs the
// tests as root: then fcitx5 and the mozc it starts run as the account "nobody", in a home of their
// own, and the test's bus lets that account in. Everything ends with the object.
class PrivateInputMethod
{
public:
    PrivateInputMethod();
    ~PrivateInputMethod();
    PrivateInputMethod(const PrivateInputMethod &) = delete;
    PrivateInputMethod &operator=(const PrivateInputMethod &) = delete;

    // The Debian package that is missing to run it; empty when everything is there.
    static QString missingPackage();

    // Starts the bus and fcitx5 for `display` and waits until fcitx5 answers on the bus; false,
    // with the reason in failure(), when not.
    bool start(const QString &display);
    // DISPLAY, the bus and Qt's input-method module for a Qt program on the X server.
    QProcessEnvironment clientEnvironment() const;
    // fcitx5's controller called with `method` and no arguments: its number (State: 0 no input
    // context has the focus, 1 the input method is off, 2 on), 0 for a call that answers nothing,
    // -1 when there was no answer.
    int call(const QString &method);
    QString failure() const { return m_failure; }
    // The end of what fcitx5 has written, for a failure message.
    QString log() const;

private:
    bool prepareHome();
    bool startBus();
    bool startMozc();
    bool startFcitx();
    void startAsAccount(QProcess &process, const QString &program, const QStringList &args, const QString &logName);
    QString tail(const QString &logName) const;

    struct Account {
        uid_t uid;
        gid_t gid;
        QString name;
    };
    std::optional<Account> m_account; // fcitx5's, when the test runs as root
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_mozc;
    QProcess m_fcitx;
    QList<std::pair<QProcess *, pid_t>> m_groups; // in the order started

    QString m_connectionName;
    QDBusConnection m_connection;
    QString m_display;
    QString m_address;
    QString m_failure;
};
