#pragma once

#include "platform/KeptFile.h"
#include "platform/RegExp.h"

#include <QString>
#include <QStringList>

// One registered feed's parameter file (.param4): display name, address, headline order, the
// web-page option, marker pairs that cut the article body out, and replace rules that clean it.
//
//   [NewsSource]             SourceName=, RSS=, SortType=, WebPage=
//   [Body]                   StartEnd=<start>,<end>          (pairs accumulate)
//   [Replace]                /<pattern>/<replacement>/       (rules accumulate; \/ \r \n \t escapes)
//
// Lines starting with "#" and empty lines are skipped. Numbers at the interface are 1-based; an index
// out of range answers "".
class CModuleParam4
{
public:
    CModuleParam4() = default;
    CModuleParam4(const CModuleParam4 &) = delete;
    CModuleParam4 &operator=(const CModuleParam4 &) = delete;

    // Reads the file at `FName` (which need not exist yet; the path is kept for Set_Value). True when
    // the file was read to its end and its address has an accepted scheme. A replace rule that does
    // not compile stops the reading with a message to the user and answers false.
    bool InitInstance(const QString &FName);

    // The feed address schemes the file accepts (http, https, ftp, file, feed, letter case ignored);
    // a file with any other address is not taken as a feed.
    static bool isAcceptedUrl(const QString &url);

    // The file was read to its end, or there was none: rewriting it loses nothing.
    bool isReadWhole() const { return m_read_whole; }

    QString Get_SourceName() const { return m_source_name; }
    QString Get_RSS() const { return m_rss; }
    QString Get_SortType() const { return m_sort_type; }
    QString Get_WebPageOption() const { return m_webpage; }
    qint16 Get_BodyNum() const;
    QString Get_BodyStart(qint16 idx) const;
    QString Get_BodyEnd(qint16 idx) const;
    qint32 Get_ReplaceNum() const { return m_replace_num; }
    QString Get_ReplaceFrom(qint32 idx) const;
    QString Get_ReplaceTo(qint32 idx) const;

    // Sets name, address, the first marker pair (both empty removes every pair) and the web-page
    // value, then rewrites the whole file. Does nothing with an empty name or address. False when
    // nothing was written: an empty name or address, or a file that could not be written (the new
    // values are held all the same).
    bool Set_Value(const QString &name, const QString &url, const QString &body1, const QString &body2,
                   const QString &web_page);

private:
    enum class Section { None, NewsSource, Body, Replace };

    void clear();
    // False when a replace rule does not compile, which ends the reading.
    bool readLine(const QString &line, Section &section);
    // Each false for a line it holds no place for.
    bool readNewsSourceLine(const QString &line);
    bool readBodyLine(const QString &line);
    bool readReplaceLine(const QString &line);
    bool Save_Param();

    // What was last read or written of the file, so that nothing it held is lost by a save.
    KeptFile m_file;
    bool m_read_whole = true;
    // The file held a line the settings have no place for, which a save would drop.
    bool m_dropped = false;
    QString m_source_name;
    QString m_rss;
    QString m_sort_type;
    QString m_webpage;
    QStringList m_starts;
    QStringList m_ends;
    qint32 m_body_num = 0;
    QStringList m_froms;
    QStringList m_tos;
    qint32 m_replace_num = 0;
    RegExp m_regex;
};
