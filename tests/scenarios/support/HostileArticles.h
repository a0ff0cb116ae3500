#pragma once

#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"

#include <QByteArray>
#include <QString>

// Pages that the program makes into lines and that once took its memory or held its keys, each on a
// loopback server with the source that leads to it, for the scenario tests and the benchmark:
//  - Mail: a feed's article page (WebPage=1) of "a@b.c " repeated;
//  - Tags: a page opened with U of one tag ("<a>", or another) repeated;
//  - Plain: a plain-text page opened with U;
//  - Long: an article made 25,000,000 characters long by 40 replace rules /(.)/$&$&$&$&/ over
//    100,000 characters, of a headline-list site;
//  - Big: an article of that site whose page is one line of "x" as many megabytes long.
// Pages are made when first asked for, as some are tens of megabytes.
class HostileArticles
{
public:
    enum class Page { Mail, Tags, Plain, Long, Big };

    explicit HostileArticles(LoopbackHttpServer &server) : m_server(server) {}

    // Writes the source that leads to `page` into the run's data folder and serves the page, of
    // `megabytes` where it has a size, made of `piece` repeated where it is made of one.
    void install(ProgramRun &run, Page page, int megabytes, const QByteArray &piece = QByteArray());
    // Starts the program, goes to the page and presses the Enter that opens it (the last key): the
    // index of the first text that can answer it, or -1 when the way there failed.
    qsizetype open(ProgramRun &run, Page page) const;
    // From the greeting, U, `url` typed and Enter: the index after the loading notice said after the
    // Enter, or -1 when it never came.
    static qsizetype openWithU(ProgramRun &run, const QString &url);

    // The first text said at or after `fromMicros`, from text `first` on, that is not a progress
    // report, waiting up to `timeoutMs` for it; -1 when none came.
    static qsizetype answerFrom(ProgramRun &run, qint64 fromMicros, qsizetype first, int timeoutMs);
    // Presses `key` and waits for `texts` more texts.
    static bool press(ProgramRun &run, const QString &key, int texts);
    // From the greeting to the Enter that asks for the first category of the first source.
    static bool toCategory(ProgramRun &run);

    static constexpr int kTimeoutMs = 120000;

private:
    LoopbackHttpServer &m_server;
};
