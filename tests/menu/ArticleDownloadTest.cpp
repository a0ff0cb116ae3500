#include "MenuFixture.h"

#include "frame/KeyDispatch.h"
#include "core/VirtualKey.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace {

// An HTTP server on the test's own thread that holds its answer back until `whileWaiting` has run:
// the client is then certainly inside its download, letting events (and keys) run.
class HeldAnswerServer
{
public:
    HeldAnswerServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    QByteArray page;
    std::function<void()> whileWaiting;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        m_requests.remove(socket);
        if (whileWaiting)
            whileWaiting();
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Length: " +
                      QByteArray::number(page.size()) + "\r\n\r\n" + page);
        socket->disconnectFromHost();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

// An article whose text the source downloads slowly, opened from the headline list while the user
// presses keys; the window's key table drives the voice menu as it does in the program.
class ArticleDownloadTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        server.page = QStringLiteral("<p>号外が出た。</p><p><a href=\"more.html\">続き</a></p>").toUtf8();
        data.writeFile(QStringLiteral("param/ns_extra.param"),
                       ("SourceName=号外\nCategory=速報\nItem=号外記事|" + server.url(QStringLiteral("/news/a1.html")) +
                        "|@fetch\n")
                           .toUtf8());
        // A category bookmark, so that B has somewhere to go.
        data.writeFile(QStringLiteral("bookmark.list"), QStringLiteral("号外,速報,\r\n").toUtf8());
        startQuietly();
        keys.setVoiceMenu(&vm());
    }

    void choose(qint32 k)
    {
        vm().Select_(k, true, false, false);
        vm().Entry(false, false);
    }
    void press(qint32 code)
    {
        bool cancel = false;
        keys.mKeyEvent_OnKeyEvent(code, true, false, false, cancel);
        keys.mKeyEvent_OnKeyEvent(code, false, false, false, cancel);
    }

    HeldAnswerServer server;
    KeyDispatch keys{nullptr};
};

TEST_F(ArticleDownloadTest, KeysWaitWhileTheArticleDownloads)
{
    const struct {
        const char *name;
        qint32 code;
    } cases[] = {
        {"B (category bookmarks)", 'B'},
        {"N (news sources)", 'N'},
        {"O (settings)", 'O'},
        {"Down", VirtualKey::Down},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm().GoMain();
        choose(1);
        choose(1);
        choose(1);
        ASSERT_EQ(vm().Get_MenuNo(), 65);
        vm().Select_(1, true, true, false);
        const auto stackBefore = VoiceMenuProbe::stack(vm());

        bool busy = false;
        server.whileWaiting = [&] {
            busy = vm().IsMenuFixed();
            press(c.code);
        };
        const QStringList opened = said([&] { vm().Entry(false, false); });
        server.whileWaiting = nullptr;
        EXPECT_TRUE(busy);

        // The article opened whole: its title line, its source, and its address, against which its
        // relative link was resolved.
        ASSERT_EQ(vm().Get_MenuNo(), 66);
        EXPECT_EQ(opened.value(0), "この記事は" + QString::number(vm().m_mdata->Get_MessageMaxNum()) + "文です。");
        qint32 first = 1;
        EXPECT_EQ(vm().m_mdata->Get_OrgMessage(first).trimmed(), "号外記事");
        EXPECT_EQ(vm().Get_SourceIdx(), 1);
        EXPECT_EQ(vm().Get_CategoryIdx(), 1);
        EXPECT_EQ(VoiceMenuProbe::article(vm()), 1);
        EXPECT_EQ(vm().Get_KijiTitle(), "号外記事");
        EXPECT_TRUE(vm().m_mdata->Get_OrgMessagesText(false).contains("号外が出た。"));
        QStringList links;
        for (qint32 i = 1; i <= vm().m_mdata->Get_MessageMaxNum(); ++i) {
            qint32 idx = i;
            if (vm().m_mdata->Get_LineType(i) == 1)
                links << vm().m_mdata->Get_ReadMessage(idx);
        }
        EXPECT_EQ(links, QStringList{server.url(QStringLiteral("/news/more.html"))});

        // Back leads to the headline list the article came from, on the road it came by.
        vm().Stop_Read();
        GlobalDef::Stop_Speak();
        vm().GoBack();
        EXPECT_EQ(vm().Get_MenuNo(), 65);
        EXPECT_EQ(VoiceMenuProbe::stack(vm()), stackBefore);
        EXPECT_EQ(vm().Get_Index(), 1);
    }
}

} // namespace
