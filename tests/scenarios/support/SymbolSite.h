#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QStringList>

// A feed on the loopback server of articles whose one line of story has nothing a voice can say in
// words: by default three, of 100 emoji (50 of one, 50 of another), "★☆→※" five times, 200
// combining accents.
class SymbolSite
{
public:
    SymbolSite();
    // Articles of `stories`, titled by `titles` where given (else "記号の記事1" and so on), and when
    // `headline` is given one more item after them with that title and a date, which the list says
    // after it.
    explicit SymbolSite(const QStringList &stories, const QString &headline = QString(),
                        const QStringList &titles = {});

    // The default story lines, in the order of the articles.
    static const QStringList &lines();
    // The feed file that registers the feed with the program's feed source.
    QByteArray feedFile() const;

private:
    LoopbackHttpServer m_server;
};
