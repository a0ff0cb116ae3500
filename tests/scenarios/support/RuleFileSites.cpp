#include "RuleFileSites.h"

#include "ProgramRun.h"

#include <QUrl>

#include <random>

namespace {

QByteArray randomBytes(unsigned seed, int size)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(rng());
    return bytes;
}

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
    // Headline list and article page.
    serve("/tarn/list.html", answers.site,
          page(QStringLiteral("<ul><li><a href=\"river.html\">川の水位が平年並みに</a><i>5/1</i></li></ul>")));
    serve("/tarn/river.html", answers.site,
          page(QStringLiteral("<h1>川の水位が平年並みに</h1><div id=\"body\"><p>川の水位は平年並みに戻りました。</p>"
                              "<p>河原では釣り人の姿が見られます。</p></div>")));
    // Category list, headline list, article page.
    serve("/tarn2/genres.html", answers.categoryList,
          page(QStringLiteral("<a class=\"c\" href=\"autumn.html\">季節</a>")));
    serve("/tarn2/autumn.html", answers.categoryList,
          page(QStringLiteral("<a class=\"h\" href=\"leaves.html\">山の紅葉が見頃</a>")));
    serve("/tarn2/leaves.html", answers.categoryList,
          page(QStringLiteral("<div id=\"body\"><p>山の紅葉が見頃を迎えました。</p>"
                              "<p>週末は登山道が混み合う見込みです。</p></div>")));
    // Category list and a page holding its articles whole.
    serve("/tarn3/genres.html", answers.inlineArticle,
          page(QStringLiteral("<a class=\"c\" href=\"harbour.html\">港</a>")));
    serve("/tarn3/harbour.html", answers.inlineArticle,
          page(QStringLiteral("<main><h2>大きな客船が入港</h2><p>港に大きな客船が入りました。&lt;br&gt;"
                              "見物の人で岸壁がにぎわいました。</p><hr><h2>朝市の再開</h2>"
                              "<p>朝市が三年ぶりに再開しました。</p></main>")));
    // One notice file; the announcements' other categories have none.
    serve("/tolvane/update.txt", answers.notices,
          QStringLiteral("●版1.01を公開しました\r\n\r\n音声の切り替えが速くなりました。\r\n"));
    for (const char *missing : {"/tolvane/bug.txt", "/tolvane/qa.txt", "/tolvane/other.txt", "/tolvane/message.txt"})
        m_server.on(missing, HttpScript::notFound());
}

void RuleFileSites::serve(const QByteArray &path, Answer answer, const QString &html)
{
    switch (answer) {
    case Answer::Pages:
        m_server.on(path, HttpScript()
                              .header("Content-Type",
                                      path.endsWith(".txt") ? "text/plain; charset=UTF-8" : "text/html; charset=UTF-8")
                              .body(html.toUtf8()));
        break;
    case Answer::NotFound:
        m_server.on(path, HttpScript::notFound());
        break;
    case Answer::Garbage:
        m_server.on(path, HttpScript()
                              .header("Content-Type", "text/html; charset=UTF-8")
                              .body(randomBytes(qHash(path, 17), 64 * 1024)));
        break;
    case Answer::Stall:
        m_server.on(path, HttpScript().header("Content-Type", "text/html").contentLength(4096).piece("<html>").stall());
        break;
    }
}

QList<QPair<QString, QByteArray>> RuleFileSites::ruleFiles() const
{
    const QString base = m_server.url(QStringLiteral("/"));
    const QString site =
        QStringLiteral("[NewsSource]\nSourceName=%1\nBaseURL=%2tarn/\n[Category]\nCategory1=地域,list.html\n"
                       "[NewsURL_RegExp]\nCategory1=<a href=\"([^\"]*)\">([^<]*)</a><i>([^<]*)</i>\n"
                       "[NewsURL]\nCategory1=$1\n[NewsTitle]\nCategory1=$2\n[NewsDate]\nCategory1=$3\n"
                       "[NewsBodyStartEnd]\nCategory1=<div id=\"body\">,</div>\n")
            .arg(siteName(), base);
    const QString genres = QStringLiteral("RegExp=<a class=\"c\" href=\"([^\"]*)\">([^<]*)</a>\nURL=$1\nName=$2\n");
    const QString categoryList =
        QStringLiteral("[NewsSource]\nSourceName=%1\n[Category]\nListURL=%2tarn2/genres.html\n%3"
                       "[News]\nRegExp=<a class=\"h\" href=\"([^\"]*)\">([^<]*)</a>\nURL=$1\nTitle=$2\n"
                       "[Body]\nStartEnd=<div id=\"body\">,</div>\n")
            .arg(categoryListName(), base, genres);
    const QString inlineArticle =
        QStringLiteral("[NewsSource]\nSourceName=%1\n[Category]\nListURL=%2tarn3/genres.html\n%3"
                       "[NewsPart]\nStartEnd=<main>,</main>\nDelimiter=<hr>\n[News]\n"
                       "RegExp=<h2>([^<]*)</h2><p>([^<]*)</p>\nTitle=$1\nBody=$2\n[Replace]\n/&lt;br&gt;/\\n/\n")
            .arg(inlineArticleName(), base, genres);
    return {{QStringLiteral("param/ns_kawabe.param"), site.toUtf8()},
            {QStringLiteral("param/ns_yamazato.param2"), categoryList.toUtf8()},
            {QStringLiteral("param/ns_minato.param3"), inlineArticle.toUtf8()}};
}

bool RuleFileSites::install(ProgramRun &run) const
{
    for (const auto &[name, bytes] : ruleFiles()) {
        if (!run.writeHomeFile(name, bytes))
            return false;
    }
    run.setEnvironment(QStringLiteral("TOLVANE_MAKER_SITE_UNDER_TEST"), makerSite());
    return true;
}

QString RuleFileSites::port() const
{
    return QString::number(QUrl(makerSite()).port());
}

QStringList RuleFileSites::requestedPaths() const
{
    QStringList paths;
    for (const RecordedRequest &request : m_server.requests())
        paths.append(QString::fromUtf8(request.target));
    return paths;
}
