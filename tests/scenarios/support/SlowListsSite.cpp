/*
 * Serves two category pages for a rule file built against this server. list.html has one headline
 * followed by long runs of letters; slow.html answers late and links to five article pages.
 * ruleFile() returns the rule file naming both categories and their patterns.
 */
#include "SlowListsSite.h"

SlowListsSite::SlowListsSite()
{
    QByteArray runs;
    // Five thousand runs of twenty 'a' followed by a 'c'. Category1's alternative (a+)+b matches
    // none of them, and a backtracking matcher tries every split of each run before giving up.
    for (int i = 0; i < 5000; ++i)
        runs += QByteArray(20, 'a') + 'c';
    const QByteArray page = "<html><body><a href=\"s/1.html\">手前の見出し</a>\n" + runs + "</body></html>";
    m_server.on("/list.html", HttpScript().body(page));
    QByteArray slowPage = "<html><body>";
    for (int i = 1; i <= 5; ++i) {
        const QByteArray n = QByteArray::number(i);
        slowPage += "<a href=\"s/" + n + ".html\">見出し" + n + "</a>\n";
        m_server.on("/s/" + n + ".html", HttpScript().body("<html><body><div class=\"story\">記事" + n +
                                                           "の本文です。</div></body></html>"));
    }
    // The page is registered with delayHead(1000), so its head arrives late.
    m_server.on("/slow.html", HttpScript().delayHead(1000).body(slowPage + "</body></html>"));
}

QByteArray SlowListsSite::ruleFile() const
{
    return "[NewsSource]\r\nSourceName=荒れ野新聞\r\nBaseURL=" + m_server.url().toUtf8() +
           "\r\n[Category]\r\nCategory1=総合,list.html\r\nCategory2=遅い,slow.html\r\n[NewsURL_RegExp]\r\n"
           "Category1=<a href=\"([^\"]*)\">([^<]*)</a>|(a+)+b\r\nCategory2=<a href=\"([^\"]*)\">([^<]*)</a>\r\n"
           "[NewsURL]\r\nCategory1=$1\r\nCategory2=$1\r\n[NewsTitle]\r\nCategory1=$2\r\nCategory2=$2\r\n"
           "[NewsBodyStartEnd]\r\nAllCategory=<div class=\"story\">,</div>\r\n";
}
