#include "frame/KeyFeed.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A window whose F key opens a modal dialog with an edit box, as the find command does.
class FindingWindow : public QWidget
{
public:
    QLocalSocket *feed = nullptr;
    QByteArray keysForDialog;
    QString typed;
    bool closed = false;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_F)
            return;
        QDialog dialog(this);
        auto *box = new QLineEdit(&dialog);
        box->setFocus();
        // The keys for the dialog are sent only once it is up, as a user types them.
        QTimer::singleShot(0, &dialog, [this] {
            feed->write(keysForDialog);
            feed->flush();
        });
        // Keys that never arrive leave the dialog up: it gives up rather than hold the test.
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
        dialog.exec();
        typed = box->text();
        closed = true;
    }
};

// Keys sent while a modal dialog opened by an earlier key is up reach the dialog, and the keys
// after it reach the window again once it has closed.
TEST(KeyFeed, KeysReachADialogOpenedByAnEarlierKey)
{
    QLocalServer server;
    ASSERT_TRUE(server.listen(QStringLiteral("keyfeed-test-") + QUuid::createUuid().toString(QUuid::Id128)));
    qputenv(KeyFeed::Variable, server.fullServerName().toUtf8());

    FindingWindow window;
    window.show();
    window.activateWindow();
    KeyFeed::startIfAsked(&window);
    qunsetenv(KeyFeed::Variable);
    ASSERT_TRUE(server.waitForNewConnection(5000));
    window.feed = server.nextPendingConnection();
    // Letters, and a character outside Latin-1 named by itself.
    window.keysForDialog = QStringLiteral("g\no\nm\ni\n図\nEsc\n").toUtf8();

    window.feed->write("f\n");
    window.feed->flush();
    QTRY_VERIFY_WITH_TIMEOUT(window.closed, 20000);
    EXPECT_EQ(window.typed, QStringLiteral("gomi図"));
}

} // namespace
