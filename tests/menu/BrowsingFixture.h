#pragma once

#include "MenuFixture.h"
#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"
#include "support/LoopbackHttpServer.h"
#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

#include <QUrl>

// An article of the rule-file test plug-in whose links lead to pages on a loopback server, with the
// voice menu started and the browser's spoken notice heard.
class BrowsingFixture : public MenuFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        const QString article =
            QStringLiteral("<p>最初の段落です。二つ目の文です。</p><p>次の段落です。</p>"
                           "<p><a href=\"%1\">関連ページ</a></p><p>三つ目の段落です。</p>"
                           "<p>連絡は<a href=\"mailto:desk@news.example?subject=hi&amp;bcc=x@evil.example\">編集部"
                           "</a></p><p><a href=\"%2\">報告書</a></p><p><a href=\"file:///etc/passwd\">ファイル</a></p>"
                           "<p><a href=\"%3\">消えたページ</a></p><p>おわりです。</p>")
                .arg(server.url("/page1.html"), server.url("/report.pdf"),
                     QStringLiteral("http://127.0.0.1:%1/missing.html").arg(LoopbackHttpServer::unusedPort()));
        data.writeFile(QStringLiteral("param/ns_paper.param"),
                       (QStringLiteral("SourceName=朝刊\nCategory=政治\nItem=首相会見|%1|%2\n")
                            .arg(server.url("/article"), article))
                           .toUtf8());
        serve("/page1.html", QStringLiteral("ページ一"),
              QStringLiteral("<h2>見出しA</h2><p>本文Aです。</p><p><a href=\"/page2.html\">次へ</a></p>"
                             "<p><a href=\"#partb\">B節へ</a></p><h2>見出しB</h2><p><a name=\"partb\">B節</a>"
                             "</p><p>本文Bです。</p>"));
        serve("/page2.html", QStringLiteral("ページ二"), QStringLiteral("<p>二ページ目です。</p>"));
        serve("/english.html", QStringLiteral("English"),
              QStringLiteral("The first line is here.<br><br>One more line.<br>Two more lines.<br>Three more lines.<br>"
                             "Four more lines.<br><br>The last paragraph is here.<br>"));
        services.homePage = server.url("/page2.html");
        startQuietly();
        WebTextHooks::setSpeaker(
            [](const QString &text, bool force, qint16 kind) { GlobalDef::Speak(text, force, kind); });
    }

    void serve(const QByteArray &target, const QString &title, const QString &body)
    {
        const QString html = QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body>") +
                             body + QStringLiteral("</body></html>");
        server.on(target, HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(html.toUtf8()));
    }

    // Main menu, the source, its category, its one headline: the article opens and reads.
    void openArticle()
    {
        for (int i = 0; i < 3; ++i) {
            vm().Select_(1, true, true, false);
            vm().Entry(false, false);
        }
        vm().Entry(false, false);
        ASSERT_EQ(vm().Get_MenuNo(), 66);
        forget();
    }

    // The first line from `from` on whose display text holds `text`, 0 when none does.
    qint32 lineWith(const QString &text, qint32 from = 1) const
    {
        for (qint32 i = from; i <= menu->m_mdata->Get_MessageMaxNum(); ++i) {
            qint32 idx = i;
            if (menu->m_mdata->Get_OrgMessage(idx).contains(text))
                return i;
        }
        return 0;
    }
    QString lineText(qint32 line) const
    {
        qint32 idx = line;
        return menu->m_mdata->Get_OrgMessage(idx);
    }

    // Enter on line `line` as the window's click timer resolves it: the line fetched again as its
    // read text, and its action when it has one.
    QStringList enterOn(qint32 line)
    {
        vm().Select_(line, true, true, false);
        return said([&] {
            GlobalState &g = GlobalState::instance();
            g.CurLineText = vm().messageLines()->Get_Message(0, g.CurLineType, false, false, false);
            QString text = g.CurLineText;
            text.remove(QStringLiteral("\r\n"));
            vm().Do_ReadingAction(text.trimmed(), g.CurLineType, false);
        });
    }
    QStringList back()
    {
        return said([&] {
            GlobalDef::Stop_Speak();
            vm().GoBack();
        });
    }
    int requestsFor(const QByteArray &target) const
    {
        int n = 0;
        for (const RecordedRequest &r : server.requests())
            n += r.target == target ? 1 : 0;
        return n;
    }

    LoopbackHttpServer server;
};
