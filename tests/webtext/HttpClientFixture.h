#pragma once

#include "platform/ProgressHook.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDataFolder.h"
#include "webtext/CHttp.h"
#include "webtext/HtmlTextCopy.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QTest>

// The loopback servers' certificate trusted as the environment names it, as a company's own
// authority is, for the life of the object.
struct TrustedLoopbackCertificate {
    const QByteArray before = qgetenv("CURL_CA_BUNDLE");
    TrustedLoopbackCertificate() { qputenv("CURL_CA_BUNDLE", TOLVANE_FIXTURES "/tls/loopback.crt"); }
    ~TrustedLoopbackCertificate() { before.isNull() ? qunsetenv("CURL_CA_BUNDLE") : qputenv("CURL_CA_BUNDLE", before); }
};

// A client with short time-outs, a loopback server, a data folder for html.txt and a record of every
// progress report.
class HttpClientTest : public ::testing::Test
{
protected:
    static constexpr qint32 kTimeoutMs = 400;
    static constexpr const char *kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

    HttpClientTest()
    {
        http.InitInstance(QString::fromLatin1(kUserAgent), QString(), kTimeoutMs, kTimeoutMs, kTimeoutMs);
        GlobalDef_ex::setProgressReporter([this](qint64 done, qint64 total) { progress.append({done, total}); });
    }
    ~HttpClientTest() override
    {
        GlobalDef_ex::setProgressReporter(nullptr);
        // No copy is left to land in the next test's folder.
        EXPECT_TRUE(QTest::qWaitFor(HtmlTextCopy::settled, 20000));
    }

    // html.txt once the copies asked for so far are written, as a user who looks at it after the
    // download finds it a moment later.
    QByteArray htmlText()
    {
        EXPECT_TRUE(QTest::qWaitFor(HtmlTextCopy::settled, 20000));
        return folder.readFile(QStringLiteral("html.txt"));
    }

    // Get_Binary2 of a target on the loopback server.
    QByteArray get(const QString &target, QString *location = nullptr)
    {
        QString where = QStringLiteral("unchanged");
        const QByteArray bytes = http.Get_Binary2(server.url(target), QString(), where);
        if (location)
            *location = where;
        return bytes;
    }

    // Distinct bytes, so that a piece lost or read twice shows.
    static QByteArray pattern(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char('a' + (i * 7 + i / 26) % 26);
        return bytes;
    }

    TempDataFolder folder;
    LoopbackHttpServer server;
    CHttp http;
    QList<QPair<qint64, qint64>> progress;
};
