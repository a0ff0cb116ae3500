#pragma once

#include "sources/PluginCall.h"
#include "sources/PluginLibraries.h"
#include "sources/ReadMarks.h"
#include "sources/SourceTrash.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The news-source manager. It finds the plug-ins (ns_*.so in the program folder) and the rule
// files (param/ of the data folder, the current directory), makes one source object per library
// or per rule file, numbers the sources from 1 in load order and answers every question about
// sources, categories and articles by calling the right object by member name. It also keeps the
// read marks with the unread count and searches, and the trash of parameter files.
//
// A plug-in call is never entered twice: a download inside it lets the event loop run, and a
// request that arrives meanwhile gets the empty answer. A reload or release asked for during a call
// waits until the call has returned, so no object goes while one of its members runs.
class CNewsSource
{
public:
    CNewsSource();
    ~CNewsSource();
    CNewsSource(const CNewsSource &) = delete;
    CNewsSource &operator=(const CNewsSource &) = delete;

    // Where the plug-in libraries are; the program's own folder unless set.
    void setProgramFolder(const QString &folder);
    QString programFolder() const { return m_programFolder; }

    // Loads every source afresh with the connection values each plug-in gets. True when at least
    // one source was recorded. Asked for during a plug-in call, the load waits until the call has
    // returned and the answer is false.
    bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                      qint32 send_tout);
    // Releases every source object; the announcements source number and the trash stay.
    void ExitInstance();

    qint16 Get_Num() const { return qint16(m_sources.size()); }
    QStringList Get_SourceList();
    QString Get_ModuleName(qint16 source) const;
    QString Get_ModulePath(qint16 source) const;
    bool IsParam(qint16 source) const;

    // Position (from 1) of the item's read mark in its category; 0 when it is unread.
    qint32 IsRead(qint16 source, qint16 category, qint32 idx);
    // The unread items of the list read last (lowered as items are marked read); for a source that
    // keeps no read marks, the category's item count.
    qint32 Get_UnReadNewsNum(qint16 source, qint16 category);
    // Saves the category's marks at once unless `no_save`; Save_ReadState then writes them. Each
    // answers false when the marks file could not be written: it stays as it was and the marks are
    // kept in memory until the sources are loaded again.
    bool Set_ReadState(qint16 source, qint16 category, qint32 idx, bool read, bool no_save = false);
    bool Save_ReadState(qint16 source, qint16 category);
    // Said in place of a confirmation while the category's marks file is not written because it
    // could not be read; "" otherwise.
    QString readMarksRefusal(qint16 source, qint16 category) const;
    // The nearest unread item after (or before) idx; 0 when there is none. Stops the speech first.
    // idx 0 searches forward from item 1, the item count + 1 backward from the last item.
    qint32 Get_NextUnread(qint16 source, qint16 category, qint32 idx, bool back_search);
    // The nearest category after (or before) idx that holds an unread item, building the lists of
    // the categories passed that have none yet; 0 when there is none.
    qint16 Get_NextUnreadCategory(qint16 source, qint16 idx, bool back_search);
    // Element idx (from 0) of what the source's Get_Option answered; "1" at 2 means the source
    // keeps no read marks.
    QString Get_Option(qint16 source, qint16 idx) const;
    qint16 Get_WickIdx() const { return m_wickIdx; }

    // A rule or feed file that is there but could not be read at the last load (said with the next
    // text once, when it was found): nothing kept for it is removed. What is said where the source
    // would be listed: in the source list, of the rule files whose sources are missing; in a source's
    // category list, of its feed files whose categories are missing. "" when every file was read.
    QString unloadedNotice() const;
    QString unreadableNotice(qint16 source) const;
    // What is said of such a file, by its path below the data folder.
    static QString unreadableText(const QString &path);

    QString Get_SourceName(qint16 source);
    // Every caller passes "" as source_name.
    qint16 Get_CategoryNum(qint16 source, const QString &source_name);
    QString Get_CategoryName(qint16 source, qint16 category);
    QStringList Get_CategoryNames(qint16 source);
    // Nothing when the plug-in failed both with and without `Reload`; callers then keep what they
    // had.
    std::optional<bool> Make_NewsList(qint16 source, qint16 category, bool Reload = false);
    qint32 Get_NewsNum(qint16 source, qint16 category);
    // The category's headlines, ReadMarks::UnreadPrefix before each unread one; forgets the marks
    // of items no longer listed. An empty list that Make_NewsList has not been asked for since the
    // source was loaded is made first; `failed`, when given, is set when that making failed (a
    // download stopped or failed), which the caller says. A list Make_NewsList was asked for is as
    // that left it: whole, or failed and said so by its caller.
    QStringList Get_NewsList(qint16 source, qint16 category, bool *failed = nullptr);
    // The article text; the item then counts as read. `markSaved`, when given, is set false when
    // the new read mark could not be written.
    QString Get_Contents(qint16 source, qint16 category, qint32 idx, bool *markSaved = nullptr);
    QString Get_URL(qint16 source, qint16 category, qint32 idx);
    // The title as the system code page holds it; read marks are keyed on this form.
    QString Get_Title(qint16 source, qint16 category, qint32 idx);
    QString Get_Date(qint16 source, qint16 category, qint32 idx);
    QString Get_CategoryPath(qint16 source, qint16 category);

    bool Go_Trash(qint16 source);
    bool Go_Trash_fromCategory(qint16 source, qint16 category);
    bool Remove_FromTrash(qint32 idx) { return m_trash.Remove_FromTrash(idx); }
    bool GoBack_Trash(qint32 idx) { return m_trash.GoBack_Trash(idx); }
    QStringList Get_TrashList() { return m_trash.Get_TrashList(); }

private:
    struct SourceEntry {
        std::unique_ptr<QObject> plugin;
        QString moduleName;
        // One list of read marks per category, filled when the source is loaded.
        ReadMarks readLists;
        QStringList options;
        // 0 until the source is loaded: the loaded mark and the bound of the category members.
        qint16 categoryCount = 0;
        bool ruleFile = false;
        QString path;
        // The categories whose list has been asked for since the source was loaded.
        QSet<qint16> asked;
        // The source's files that could not be read at load: its read marks are all kept.
        QStringList unreadable;
    };
    struct HttpParams {
        QString useragent;
        QString proxy;
        qint32 con_tout = 0;
        qint32 recv_tout = 0;
        qint32 send_tout = 0;
    };
    enum class Pending { None, Release, Reload };
    class Operation;
    friend class Operation;

    SourceEntry *entry(qint16 source);
    const SourceEntry *entry(qint16 source) const;
    bool LoadSource(qint16 source);
    bool loadIfNeeded(qint16 source);
    // False when a new mark could not be written.
    bool MarkRead(qint16 source, qint16 category, const QString &title, bool no_save = false);
    bool keepsNoMarks(qint16 source) const;
    // The names of all categories asked afresh; nothing when any answer failed.
    std::optional<QStringList> categoryNames(qint16 source);

    // One call of a source object's member; nothing when it failed or another call is running.
    std::optional<QVariant> callPlugin(QObject *plugin, const char *name, QMetaType result,
                                       const QVariantList &args = {});
    template <typename R> std::optional<R> call(qint16 source, const char *name, const QVariantList &args = {});

    void load(const HttpParams &params);
    void release();
    void moveLooseParamFiles() const;
    void loadLibrary(const QString &fileName, const QStringList &ruleFiles, const QString &extension,
                     const HttpParams &params);
    void loadOne(const QString &fileName, const QString &ruleFile, const QString &extension, const HttpParams &params);
    bool retryOnce(bool &retried, const QString &fileName);
    void runPending();

    QString m_programFolder;
    PluginLibraries m_libraries;
    std::vector<SourceEntry> m_sources;
    qint16 m_wickIdx = 0;
    // The files a plug-in could not read while it was loaded, and the rule files whose sources could
    // not be loaded for it.
    QStringList m_reported;
    QStringList m_unloaded;
    // The unread headlines of the list read last, lowered as items are marked read.
    qint32 m_unreadCount = 0;
    SourceTrash m_trash;

    // Host operations under way (nested ones included) and whether a plug-in member is running.
    int m_depth = 0;
    bool m_inCall = false;
    Pending m_pending = Pending::None;
    HttpParams m_pendingParams;
};
