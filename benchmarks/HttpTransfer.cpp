// What a download costs on the wire and in waiting, through the program's own HTTP client (Get2, as
// pages and feeds are fetched) against a loopback server that behaves as web servers do: it
// compresses a body in gzip for a client that asks, and keeps its connections open.
//  - one 300 KB Japanese news page: the bytes the server sent (head and body) beside the page's size
//    and its gzip size;
//  - ten pages of one host opened one after another, each new connection delayed 100 ms as a far
//    server's handshake delays it: the time for all ten and the connections made.
// A measurement, not a test. Usage: bench_http_transfer [rounds]   (the median round is printed)

#include "support/LoopbackHttpServer.h"
#include "webtext/CHttp.h"
#include "webtext/HttpParams.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPages = 10;
constexpr int kConnectionDelayMs = 100;

// The hand-checked news sentences of the reading tests, as the text of the stories.
QStringList sentences()
{
    QFile corpus(QStringLiteral(TOLVANE_FIXTURES "/reading-corpus.tsv"));
    QStringList found;
    if (!corpus.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &line : corpus.readAll().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            found.append(QString::fromUtf8(line.split('\t').value(0)));
    }
    return found;
}

// A news page of about `bytes` bytes: a header with the site's menus, stories drawn from the corpus
// in a fixed random order with their links and dates, and a footer.
QByteArray newsPage(qsizetype bytes, quint32 seed)
{
    const QStringList said = sentences();
    QRandomGenerator random(seed);
    QString page = QStringLiteral(u"<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                                  u"<title>ニュース速報 | ループバック新聞</title>"
                                  u"<script>window.dataLayer=window.dataLayer||[];function gtag(){dataLayer.push("
                                  u"arguments);}gtag('js',new Date());</script></head><body><nav><ul>");
    for (const char16_t *section : {u"国内", u"国際", u"経済", u"スポーツ", u"天気", u"社会", u"科学"})
        page += QStringLiteral("<li><a href=\"/%1/\">%1</a></li>").arg(QString::fromUtf16(section));
    page += QStringLiteral("</ul></nav><main>\n");
    for (int story = 0; page.toUtf8().size() < bytes - 200; ++story) {
        const quint32 id = random.bounded(100000u, 999999u);
        page += QStringLiteral("<article id=\"a%1\"><h2><a href=\"/news/2024/%2/%1.html\">%3</a></h2>"
                               "<time datetime=\"2024-%2-%4T%5:%6\">%2月%4日 %5時%6分</time>")
                    .arg(id)
                    .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                    .arg(said.value(int(random.bounded(qsizetype(said.size())))))
                    .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(24), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
        for (int p = 0, n = int(random.bounded(2, 6)); p < n; ++p)
            page += QStringLiteral("<p>") + said.value(int(random.bounded(qsizetype(said.size())))) +
                    said.value(int(random.bounded(qsizetype(said.size())))) + QStringLiteral("</p>");
        page += QStringLiteral("</article>\n");
    }
    return (page + QStringLiteral("</main><footer>© ループバック新聞</footer></body></html>\n")).toUtf8();
}

CHttp &client()
{
    static CHttp http;
    static const bool ready = [] {
        const HttpParams params;
        http.InitInstance(params.useragent, params.proxy, params.con_tout, params.recv_tout, params.send_tout);
        return true;
    }();
    Q_UNUSED(ready);
    return http;
}

struct Round {
    qint64 pageBytes = 0;
    double tenPagesSeconds = 0;
    int tenPagesConnections = 0;
    bool ok = true;
};

Round measure(const QByteArray &page, const QList<QByteArray> &pages)
{
    Round round;
    CHttp &http = client();
    {
        LoopbackHttpServer server;
        server.setCompressWhenAsked(true);
        server.on("/news/index.html", HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(page));
        QString location, option;
        round.ok = http.Get2(server.url(QStringLiteral("/news/index.html")), QString(), location, option).size() > 0;
        round.pageBytes = server.bytesSent();
    }
    LoopbackHttpServer server;
    server.setKeepAlive(true);
    server.setCompressWhenAsked(true);
    server.setConnectionDelay(kConnectionDelayMs);
    for (int i = 0; i < pages.size(); ++i)
        server.on("/news/" + QByteArray::number(i) + ".html",
                  HttpScript().header("Content-Type", "text/html; charset=UTF-8").body(pages[i]));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < pages.size(); ++i) {
        QString location, option;
        const QString url = server.url(QStringLiteral("/news/%1.html").arg(i));
        round.ok = !http.Get2(url, QString(), location, option).isEmpty() && round.ok;
    }
    round.tenPagesSeconds = double(timer.nsecsElapsed()) / 1e9;
    round.tenPagesConnections = server.connectionCount();
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    // html.txt goes to the current folder.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    const QByteArray page = newsPage(300 * 1024, 1);
    QList<QByteArray> pages;
    for (int i = 0; i < kPages; ++i)
        pages.append(newsPage(100 * 1024, quint32(100 + i)));

    QList<Round> results;
    for (int r = 0; r < rounds; ++r)
        results.append(measure(page, pages));
    std::sort(results.begin(), results.end(),
              [](const Round &a, const Round &b) { return a.tenPagesSeconds < b.tenPagesSeconds; });
    const Round &median = results.at(results.size() / 2);
    const bool allOk = std::all_of(results.begin(), results.end(), [](const Round &r) { return r.ok; });

    std::printf("300 KB news page: %lld bytes, %lld in gzip; the server sent %lld bytes\n",
                static_cast<long long>(page.size()), static_cast<long long>(HttpScript::gzip(page).size()),
                static_cast<long long>(median.pageBytes));
    std::printf("%d pages of one host (100 KB each, %d ms per new connection): %.3f s, %d connection(s)\n", kPages,
                kConnectionDelayMs, median.tenPagesSeconds, median.tenPagesConnections);
    std::printf("median of %d rounds%s\n", rounds, allOk ? "" : "; SOME DOWNLOADS FAILED");
    return allOk ? 0 : 1;
}
