#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProgramRun;

// The sites behind every kind of source besides the feed, on one loopback server: a site read by a
// rule file for each of the three rule-file plug-ins (headline list and article pages; category
// list, headline list and article pages; category list and pages holding whole articles) and the
// maker's notice files read by the announcements source. The sites are read with the program's
// sample rule files, so the samples a user starts from are known to work. Each story has sentences of its own, so a
// transcript shows which source an article came from.
class RuleFileSites
{
public:
    // What one site answers to every request: its pages, "404", random bytes, or nothing at all
    // after the status line (the download stalls until the user stops it).
    enum class Answer { Pages, NotFound, Garbage, Stall };
    struct Answers {
        Answer site = Answer::Pages;
        Answer categoryList = Answer::Pages;
        Answer inlineArticle = Answer::Pages;
        Answer notices = Answer::Pages;
    };

    RuleFileSites() : RuleFileSites(Answers{}) {}
    explicit RuleFileSites(const Answers &answers);

    // The names the source list reads, in the order the program lists the plug-ins.
    static QString siteName() { return QStringLiteral("川辺新聞"); }
    static QString categoryListName() { return QStringLiteral("山里新聞"); }
    static QString inlineArticleName() { return QStringLiteral("港町新聞"); }

    // The three rule files ("param/ns_<module>.<ext>" in the data folder) and their contents: the
    // program's sample rule files pointed at this server.
    QList<QPair<QString, QByteArray>> ruleFiles() const;
    // Writes the rule files into the run's data folder and points the maker's site at this server.
    bool install(ProgramRun &run) const;
    QString makerSite() const { return m_server.url(QStringLiteral("/")); }
    // The loopback port, for transcripts that name an address.
    QString port() const;
    QStringList requestedPaths() const;

private:
    void serve(const QByteArray &path, Answer answer, const QString &html);

    LoopbackHttpServer m_server;
};
