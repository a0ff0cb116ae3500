/*
 * Serves, from one loopback server, the pages read by the sample rule files and the maker's notice
 * files, each site answering as its Answers entry picks. The constructor registers every path
 * through serve(), which turns an Answer into a scripted reply. ruleFiles() reads the shipped
 * samples and points them at this server, and install() writes them into a run's data folder
 * together with the maker's address. requestedPaths() and port() report on the same server
 * afterwards.
 */
#include "RuleFileSites.h"

#include "ProgramRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <random>

namespace {

// A Mersenne Twister seeded with the caller's value, so one seed always yields the same bytes.
// Each byte keeps only the low eight bits of one 32-bit draw.
QByteArray randomBytes(unsigned seed, int size)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(rng());
    return bytes;
}

// Wraps a body between a fixed header and footer, so every page holds text besides the article's
// own.
QString page(const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\"></head>\n<body>\n"
                          "<div class=\"header\">ニュース一覧 広告</div>\n%1\n"
                          "<div class=\"footer\">著作権 地元新聞社</div>\n</body></html>\n")
        .arg(body);
}

} // namespace

RuleFileSites::RuleFileSites(const Answers &answers)
{
    // Pages shaped as the sample rule files expect them, each with the advertisement and the photo
    // note the samples' replace rules take out.
    // Headline list and article page.
    serve("/tarn/national/index.html", answers.site,
          page(QStringLiteral("<ul><li><a href=\"national/river.html\">川の水位が平年並みに</a> "
                              "<span class=\"date\">5月1日</span></li></ul>")));
    serve("/tarn/national/river.html", answers.site,
          page(QStringLiteral(
              "<h1>川の水位が平年並みに</h1><div class=\"article-body\"><p>川の水位は平年並みに戻りました。"
              "</p><span class=\"ad\">広告です</span>\n<p>河原では釣り人の姿が見られます。（写真）</p>"
              "</div>")));
    // Category list, headline list, article page.
    serve("/tarn2/categories.html", answers.categoryList,
          page(QStringLiteral("<ul><li class=\"genre\"><a href=\"autumn.html\">季節</a></li></ul>")));
    serve("/tarn2/autumn.html", answers.categoryList,
          page(QStringLiteral("<a class=\"headline\" href=\"leaves.html\">山の紅葉が見頃</a> "
                              "<span class=\"date\">10月20日</span>")));
    serve("/tarn2/leaves.html", answers.categoryList,
          page(QStringLiteral("<div class=\"article-body\"><p>山の紅葉が見頃を迎えました。（写真）</p>\n"
                              "<span class=\"ad\">広告です</span><p>週末は登山道が混み合う見込みです。</p></div>")));
    // Category list and a page holding its articles whole.
    serve("/tarn3/index.html", answers.inlineArticle,
          page(QStringLiteral("<ul><li class=\"genre\"><a href=\"harbour.html\">港</a></li></ul>")));
    serve("/tarn3/harbour.html", answers.inlineArticle,
          page(QStringLiteral("<div class=\"articles\"><h2>大きな客船が入港</h2>\n<div class=\"text\">"
                              "港に大きな客船が入りました。<br>見物の人で岸壁がにぎわいました。</div>\n"
                              "<hr class=\"separator\"><h2>朝市の再開</h2>\n<div class=\"text\">"
                              "朝市が三年ぶりに再開しました。（写真）</div></div>")));
    // One notice file; the announcements' other categories have none.
    serve("/tolvane/update.txt", answers.notices,
          QStringLiteral("●版1.01を公開しました\r\n\r\n音声の切り替えが速くなりました。\r\n"));
    // These four notice paths answer "404" whatever answers.notices says; only update.txt follows
    // it.
    for (const char *missing : {"/tolvane/bug.txt", "/tolvane/qa.txt", "/tolvane/other.txt", "/tolvane/message.txt"})
        m_server.on(missing, HttpScript::notFound());
}

void RuleFileSites::serve(const QByteArray &path, Answer answer, const QString &html)
{
    // Each case registers one scripted reply for the path.
    switch (answer) {
    case Answer::Pages:
        // Paths ending in ".txt" are sent as plain text and all others as HTML, both in UTF-8.
        m_server.on(path, HttpScript()
                              .header("Content-Type",
                                      path.endsWith(".txt") ? "text/plain; charset=UTF-8" : "text/html; charset=UTF-8")
                              .body(html.toUtf8()));
        break;
    case Answer::NotFound:
        m_server.on(path, HttpScript::notFound());
        break;
    case Answer::Garbage:
        // Sends 64 KiB of bytes under an HTML content type. Seeding with the path's hash gives
        // each path its own bytes, and the same bytes for the same path.
        m_server.on(path, HttpScript()
                              .header("Content-Type", "text/html; charset=UTF-8")
                              .body(randomBytes(qHash(path, 17), 64 * 1024)));
        break;
    case Answer::Stall:
        // The head promises 4096 bytes of body, but only the six bytes of "<html>" follow before
        // the reply stalls, so the download cannot complete.
        m_server.on(path, HttpScript().header("Content-Type", "text/html").contentLength(4096).piece("<html>").stall());
        break;
    }
}

QList<QPair<QString, QByteArray>> RuleFileSites::ruleFiles() const
{
    // The sample rule files as shipped, with only the site's address changed, as a user would copy
    // and edit them; the source names are the scenario's own, so each source is told apart.
    struct Sample {
        const char *file;
        const char *target;
        QString name;
        const char *address;
        const char *loopback;
    };
    // Each sample gives its shipped file, its place in the data folder, the source name to give
    // it, the address it ships with, and the path on this server that replaces that address.
    const Sample samples[] = {
        {"sample_site.param", "param/ns_kawabe.param", siteName(), "https://news.example.jp/", "tarn/"},
        {"sample_category_list.param2", "param/ns_yamazato.param2", categoryListName(),
         "https://news.example.jp/categories.html", "tarn2/categories.html"},
        {"sample_inline_article.param3", "param/ns_minato.param3", inlineArticleName(),
         "https://town.example.jp/index.html", "tarn3/index.html"},
    };
    QList<QPair<QString, QByteArray>> files;
    for (const Sample &s : samples) {
        QFile file(QStringLiteral(TOLVANE_DATA "/") + QString::fromUtf8(s.file));
        // A sample that cannot be opened is left out, so the list can hold fewer than three files.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QString::fromUtf8(s.address), m_server.url(QStringLiteral("/")) + QString::fromUtf8(s.loopback));
        // With the multiline option, ^ and $ match at each line, so every line starting with
        // "SourceName=" is rewritten whole to the scenario's name.
        text.replace(QRegularExpression(QStringLiteral("^SourceName=.*$"), QRegularExpression::MultilineOption),
                     QStringLiteral("SourceName=") + s.name);
        files.append({QString::fromUtf8(s.target), text.toUtf8()});
    }
    return files;
}

bool RuleFileSites::install(ProgramRun &run) const
{
    // Files are written in the samples' order. The first one that cannot be written ends the
    // install with false and leaves the maker's address unset.
    for (const auto &[name, bytes] : ruleFiles()) {
        if (!run.writeHomeFile(name, bytes))
            return false;
    }
    // The maker's site is the server's root, the same address makerSite() returns.
    run.setEnvironment(QStringLiteral("TOLVANE_MAKER_SITE_UNDER_TEST"), makerSite());
    return true;
}

QString RuleFileSites::port() const
{
    // QUrl gives -1 when the address has no port, and that would come back as "-1".
    return QString::number(QUrl(makerSite()).port());
}

QStringList RuleFileSites::requestedPaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_server.requests())
        paths.append(QString::fromUtf8(request.target));
    return paths;
}
