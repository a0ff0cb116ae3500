#pragma once

#include "platform/RegExp.h"

#include <QList>
#include <QString>
#include <QStringList>

class CHttp;
class CMessageData;

// Web pages read by ear: downloads a page, follows its meta refresh and frames, strips what is not
// meant to be read, adds a line for every feed the page announces and builds the result into the
// shared article line model. Keeps every page visited with a copy of the line model, so that going
// back restores the page before, or the article the user came from, at the line the user left.
//
// The owner lends its HTTP client and line model, which must outlive the browser. Not re-entrant:
// while a page loads (keys and timers run during the download) the browser refuses to go anywhere.
class CSimpleBrowser
{
public:
    CSimpleBrowser();
    ~CSimpleBrowser();
    CSimpleBrowser(const CSimpleBrowser &) = delete;
    CSimpleBrowser &operator=(const CSimpleBrowser &) = delete;

    void InitInstance(CHttp &http, CMessageData &mdata);
    // Forgets every page visited and ends browsing; the lent client and line model are kept.
    void ExitInstance();
    // Downloads the current page again and keeps the reading position; -1 when not on a page.
    qint16 Reload();
    // Shows `url`: 0 shown, 1 shown but cut at the line model's limit, -1 nothing downloaded (the
    // history and the line model stay as they were). `title` and `direct` count only when the
    // browse begins here: `title` names what the user came from, `direct` says there was nothing.
    // `from` is the page that holds the link followed, sent as the referer under the client's
    // policy; a typed address, a bookmark, a search or the start page comes from none. A refresh or
    // a frame is asked for from the page that holds it, and a reload from the page's own.
    qint16 Go(QString url, const QString &title, bool direct, bool reload, const QString &from = QString());
    void Cancel();
    // One page back; returns the new depth, 0 when browsing has ended.
    qint32 back();
    // Back to the first page of a browse from an article, or out of a direct browse.
    void BackTop();
    // Forgets every page visited; the direct flag stays.
    void Clear();
    qint32 Get_Depth() const;
    QString Get_Title() const;
    QString Get_URL() const;
    bool IsInPage() const;
    bool IsDirect() const;
    // Whether `url` is expected to be a page of text rather than a file for another program.
    bool IsTextContents(const QString &url);

private:
    // The line model as CMessageData::Get_ hands it out.
    struct SavedState {
        QStringList dtext;
        QStringList rtext;
        QStringList latr;
        qint32 line = 0;
        qint32 idx = 0;
        qint32 lnum = 0;
    };
    struct HistoryEntry {
        QString url;
        QString referer; // the page it was asked for from, "" for none
        QString title;
        SavedState saved;
        bool in_page = false;
    };

    HistoryEntry &top() { return m_history.last(); }
    SavedState saveModel() const;
    void loadModel(const SavedState &state);
    // A link to the current page with another fragment: no download.
    void jumpInPage(const QString &url);
    void takeTitle(const QString &text);

    // In CSimpleBrowserPage.cpp: what a downloaded page at `location` goes through before it is built;
    // the addresses it names are joined to `base` (PageScan::linkBase).
    bool Find_MetaRefresh(const QString &text, QString &url, QString &referer, const QString &location,
                          const QString &base);
    bool Expand_Frames(QString &text, QString &url, QString &referer, const QString &location, const QString &base);
    QString inlineFrames(const QString &text, const QString &location, const QString &base, const QString &mode);
    // `text` comes by value so that a caller handing over its only copy saves a copy of the page.
    QString Prepare_Html(QString text, bool &is_html);
    QString feedLinks(const QString &text);
    // A page from the web may not make the browser read a file of this computer.
    static bool refusedTarget(const QString &target, const QString &location);

    CHttp *m_http = nullptr;
    CMessageData *m_mdata = nullptr;
    RegExp m_regex;
    QList<HistoryEntry> m_history;
    bool m_direct = false;
    qint16 m_follow = 0;
    bool m_loading = false;
    // The refresh or frame followed named a user name and password, which were not sent.
    bool m_credentialsDropped = false;
};
