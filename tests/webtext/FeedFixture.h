#pragma once

#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"
#include "webtext/CHttp.h"
#include "webtext/CRssDocument.h"

#include <gtest/gtest.h>

#include <QString>

// A feed reader with its own client, a data folder for html.txt and local feeds, and a loopback
// server for feeds and pages on the web.
class FeedTest : public ::testing::Test
{
protected:
    FeedTest()
    {
        http.InitInstance(QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"), QString(), 400, 400,
                          400);
        doc.InitInstance(http);
    }

    static QString fileUrl(const QString &path) { return QStringLiteral("file://") + path; }

    // Reads `bytes` as a local feed.
    bool readLocal(const QByteArray &bytes, const QString &name = QStringLiteral("feed.xml"))
    {
        folder.writeFile(name, bytes);
        return doc.Initialize(fileUrl(folder.filePath(name)));
    }

    // Every article as the tests' expected files write it.
    QString dump()
    {
        QString out = QStringLiteral("channel: ") + doc.Get_ChannelTitle() + QStringLiteral("\nlink: ") +
                      doc.Get_ChannelLink() + u'\n';
        for (qint32 i = 1; i <= doc.Get_ArticleNum(); ++i) {
            QString contents = doc.Get_Contents(i);
            contents.replace(QLatin1String("\r"), QLatin1String("\\r"))
                .replace(QLatin1String("\n"), QLatin1String("\\n"));
            out += QStringLiteral("\nheadline: ") + doc.Get_Headline(i) + QStringLiteral("\nurl: ") + doc.Get_URL(i) +
                   QStringLiteral("\ncontents: ") + contents + u'\n';
        }
        return out;
    }

    TempDataFolder folder;
    LoopbackHttpServer server;
    CHttp http;
    CRssDocument doc;
};
