#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QString>

// A headline-list site read by a rule file, with two categories that keep the user waiting: the
// first's list pattern backtracks at every place of its page (reading it takes the page's whole
// budget), the second's server takes a second before it answers with a list of five articles.
class SlowListsSite
{
public:
    SlowListsSite();

    // Where the rule file goes in the data folder, and what it holds.
    static QString ruleFileName() { return QStringLiteral("param/ns_wild.param"); }
    QByteArray ruleFile() const;

private:
    LoopbackHttpServer m_server;
};
