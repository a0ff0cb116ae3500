#include "frame/KeyFeed.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window whose U key opens a modal dialog with an edit box, as the program's U opens the URL
// dialog from inside the key press. The dialog closes on Esc, or by itself after a generous while
// so that a key feed that never reaches it cannot hang the test.
class OpensDialogOnU : public QWidget
{
public:
    QString typed;
    QPointer<QDialog> open;
    bool closed = false;
    bool closedByEsc = false;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_U)
            return;
        QDialog dialog(this);
        auto *box = new QLineEdit(&dialog);
        QTimer::singleShot(20000, &dialog, &QDialog::accept);
        dialog.show();
        dialog.activateWindow();
        box->setFocus();
        open = &dialog;
        closedByEsc = dialog.exec() == QDialog::Rejected;
        typed = box->text();
        closed = true;
    }
};

TEST(KeyFeed, KeysAfterOneThatOpensAModalDialogReachThatDialog)
{
    QTemporaryDir dir;
    QLocalServer server;
    ASSERT_TRUE(server.listen(dir.filePath(QStringLiteral("keys"))));
    OpensDialogOnU window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    qputenv(KeyFeed::Variable, server.fullServerName().toUtf8());
    KeyFeed::startIfAsked(&window);
    qunsetenv(KeyFeed::Variable);
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QLocalSocket *feed = server.nextPendingConnection();
    feed->write("U\n");
    feed->flush();
    // The rest once the dialog is in front, as a user types after hearing it: from the event loop,
    // which the dialog runs.
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (window.open && QGuiApplication::focusWindow() == window.open->windowHandle()) {
            typist.stop();
            feed->write("x\ny\nEsc\n");
            feed->flush();
        }
    });
    typist.start(10);

    const QDeadlineTimer deadline(30000);
    while (!window.closed && !deadline.hasExpired())
        QTest::qWait(10);
    ASSERT_TRUE(window.closed);
    EXPECT_EQ(window.typed, QStringLiteral("xy"));
    EXPECT_TRUE(window.closedByEsc);
}

} // namespace
