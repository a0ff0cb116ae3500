#pragma once

#include "MenuFixture.h"
#include "core/CMenuData.h"
#include "core/GlobalState.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "support/LoopbackHttpServer.h"
#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

// A rule-file source of the test plug-in that logs its list downloads (calls.txt), whose first
// article links to a page on a loopback server, with the scripted dialogs.
class NewsFixture : public MenuFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        data.writeFile(QStringLiteral("param/ns_paper.param"),
                       QStringLiteral("SourceName=朝刊\nCallLog=calls.txt\nCategory=政治\n"
                                      "Item=一面|%1|<p>一面の本文です。</p><p><a href=\"%2\">続き</a></p>\n"
                                      "Item=二面|http://127.0.0.1/2|二面の本文です。\n"
                                      "Item=三面|http://127.0.0.1/3|三面の本文です。\n"
                                      "Category=経済\nItem=株価|http://127.0.0.1/k|株価の本文です。\n"
                                      "Item=空き|http://127.0.0.1/e|__NO_READ__\n")
                           .arg(server.url("/one"), server.url("/page.html"))
                           .toUtf8());
        QString lines;
        for (int i = 1; i <= 12; ++i)
            lines += QStringLiteral("<p>%1行目の文です。</p>").arg(i);
        server.on("/page.html", HttpScript()
                                    .header("Content-Type", "text/html; charset=UTF-8")
                                    .body((QStringLiteral("<html><head><title>続きのページ</title></head><body>") +
                                           lines + QStringLiteral("</body></html>"))
                                              .toUtf8()));
        menuDialogs = &scripted;
    }
    void begin()
    {
        startQuietly();
        scripted.calls.clear();
        WebTextHooks::setSpeaker(
            [](const QString &text, bool force, qint16 kind) { GlobalDef::Speak(text, force, kind); });
    }

    // From the main menu, Enter on each item in turn: 1 the sources, then the source, the category...
    void walk(std::initializer_list<qint32> items)
    {
        // From a web page the first double Back only leaves the browse.
        for (int tries = 0; tries < 3 && vm().IsBrowser(); ++tries)
            vm().GoMain();
        vm().GoMain();
        for (qint32 item : {1}) {
            vm().Select_(item, true, true, false);
            vm().Entry(false, false);
        }
        for (qint32 item : items) {
            vm().Select_(item, true, true, false);
            vm().Entry(false, false);
        }
        forget();
    }
    // The headline list of 朝刊's category `category`.
    void toHeadlines(qint32 category = 1)
    {
        walk({1, category});
        ASSERT_EQ(vm().Get_MenuNo(), 65);
    }
    // Article `article` of the first category, opened and its reading stopped.
    void toArticle(qint32 article)
    {
        walk({1, 1, article});
        ASSERT_EQ(vm().Get_MenuNo(), 66);
        vm().Stop_Read();
        forget();
    }
    qsizetype listDownloads() const { return QString::fromUtf8(data.readFile("calls.txt")).count("Make_NewsList"); }
    static QString title(qint16 menu)
    {
        return CMenuData::instance().Get_MenuName(menu) + QStringLiteral("メニューです");
    }
    QString line(qint32 n) const
    {
        qint32 idx = n;
        return menu->m_mdata->Get_OrgMessage(idx);
    }

    LoopbackHttpServer server;
};
