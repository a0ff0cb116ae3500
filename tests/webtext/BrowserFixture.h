#pragma once

#include "core/GlobalState.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"
#include "webtext/CHttp.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"
#include "webtext/LineType.h"
#include "webtext/WebTextHooks.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

// A browser over its own client and line model, pages on a loopback server, the settings it and the
// line model read, and a record of what it asked to speak.
class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GlobalState::reset();
        settings = {{42, "1"}, {51, "0"}, {52, "html,htm,cgi,shtml,asp,aspx,php,php3,jsp,pl,txt,rss,rdf,xml,opml,atom"},
                    {53, "1"}, {54, "0"}, {55, "0"},
                    {57, "1"}, {58, "0"}, {59, "1"}};
        WebTextHooks::setSettingReader([this](int index) { return settings.value(index); });
        WebTextHooks::setSpeaker([this](const QString &text, bool force, qint16 kind) {
            spoken.append(QStringLiteral("%1|%2|%3").arg(text).arg(force).arg(kind));
        });
        http.InitInstance(QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"), QString(), 400, 400,
                          400);
        browser.InitInstance(http, model);
    }
    void TearDown() override
    {
        WebTextHooks::reset();
        GlobalState::reset();
    }

    void serve(const QByteArray &target, const QString &html)
    {
        server.on(target, HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(html.toUtf8()));
    }
    QString url(const QString &target) const { return server.url(target); }
    // An address from no page (typed, a bookmark), and a link on the page on view.
    qint16 go(const QString &target) { return browser.Go(url(target), QStringLiteral("Article"), false, false); }
    qint16 follow(const QString &target)
    {
        return browser.Go(url(target), QStringLiteral("Article"), false, false, browser.Get_URL());
    }

    // The article the user is reading when the browse begins, at its third line.
    void readArticle()
    {
        model.InitInstance(QStringLiteral("Article"), QStringLiteral("First.\r\nSecond.\r\nThird.\r\nFourth.\r\n"),
                           QString(), false);
        model.Set_Index(3);
    }

    QString shown() const { return model.Get_OrgMessagesText(false); }
    // The targets of the link lines of the shown page, "type:target" for feed links.
    QStringList links() const
    {
        QStringList out;
        for (qint32 i = 1; i <= model.Get_MessageMaxNum(); ++i) {
            const qint16 type = model.Get_LineType(i);
            qint32 idx = i;
            if (type == LineType::Link || type == LineType::EnglishLink)
                out.append(model.Get_ReadMessage(idx).trimmed());
            else if (type == LineType::FeedLink)
                out.append(QStringLiteral("feed:") + model.Get_ReadMessage(idx).trimmed());
        }
        return out;
    }
    QList<QByteArray> requestedTargets() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &request : server.requests())
            out.append(request.target);
        return out;
    }

    QMap<int, QString> settings;
    QStringList spoken;
    TempDataFolder folder;
    LoopbackHttpServer server;
    CHttp http;
    CMessageData model;
    CSimpleBrowser browser;
};

inline QString page(const QString &title, const QString &body, const QString &head = QString())
{
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title>") + head +
           QStringLiteral("</head><body>") + body + QStringLiteral("</body></html>");
}
