#pragma once

#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"

#include <QByteArray>
#include <QString>

// Pages that the program makes into lines and that once took its memory or held its keys, each on a
// loopback server with the source that leads to it, for the scenario tests and the benchmark:
//  - Mail: a feed's article page (WebPage=1) of "a@b.c " repeated;
//  - Tags: a page opened with U of one tag ("<a>", or another) repeated;
//  - Plain: a plain-text page opened with U (of `piece` repeated, where one is given);
//  - Long: an article made 25,000,000 characters long by 40 replace rules /(.)/$&$&$&$&/ over
//    100,000 characters, of a headline-list site;
//  - Big: an article of that site whose page is one line of "x" as many megabytes long;
//  - Pre: a page opened with U of one "<pre>" element of short lines;
//  - Items: a feed of as many items as `size` says (in place of megabytes), each a short headline;
//  - Description: a feed whose one item's description is `piece` repeated (Enter on the category,
//    then on its headline);
//  - Frames: a page opened with U of as many inline frames as `size` says, each a short page, with
//    inline frames read in place (setting 58 = 2);
//  - Link: a page opened with U that is one link whose text is `piece` repeated;
//  - List: a page opened with U that is one ordered list, "<li>" and then `piece` repeated.
// Pages are made when first asked for, as some are tens of megabytes; a page of `megabytes` is that
// long, its markup around the repeated piece included.
class HostileArticles
{
public:
    enum class Page { Mail, Tags, Plain, Long, Big, Pre, Items, Description, Frames, Link, List };

    explicit HostileArticles(LoopbackHttpServer &server) : m_server(server) {}

    // Writes the source that leads to `page` into the run's data folder and serves the page, of
    // `size` megabytes (or items, or frames) where it has a size, made of `piece` repeated where it
    // is made of one.
    void install(ProgramRun &run, Page page, int size, const QByteArray &piece = QByteArray());
    // The same with a size in bytes, for pages at the download cap and just past it.
    void installBytes(ProgramRun &run, Page page, qsizetype bytes, const QByteArray &piece = QByteArray());
    // Starts the program, goes to the page and presses the Enter that opens it (the last key; for
    // Items the Enter that lists the feed): the index of the first text that can answer it, or -1
    // when the way there failed.
    qsizetype open(ProgramRun &run, Page page) const;
    // From the greeting, U, `url` typed and Enter: the index after the loading notice said after the
    // Enter, or -1 when it never came.
    static qsizetype openWithU(ProgramRun &run, const QString &url);

    // The first text said at or after `fromMicros`, from text `first` on, that is not a progress
    // report nor a notice of work going on ("…中です"), waiting up to `timeoutMs` for it; -1 when
    // none came.
    static qsizetype answerFrom(ProgramRun &run, qint64 fromMicros, qsizetype first, int timeoutMs);
    // Presses `key` and waits for `texts` more texts, progress and notices of work going on not
    // counted: the last text heard is then the key's answer.
    static bool press(ProgramRun &run, const QString &key, int texts);
    // From the greeting to the Enter that asks for the first category of the first source.
    static bool toCategory(ProgramRun &run);

    static constexpr int kTimeoutMs = 120000;

private:
    LoopbackHttpServer &m_server;
};
