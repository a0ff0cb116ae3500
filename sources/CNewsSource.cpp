#include "sources/CNewsSource.h"

#include "core/GlobalState.h"
#include "platform/AnsiCodec.h"
#include "platform/EventYield.h"
#include "plugins/ISourcePlugin.h"
#include "plugins/kit/PluginMessages.h"
#include "sources/FileT.h"
#include "sources/HostHooks.h"
#include "sources/UnreadSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <limits>
#include <utility>

namespace {

const QString kLibraryExtension = QStringLiteral(".so");
constexpr int kRetryWaitMs = 1000;
constexpr int kRebuildWaitMs = 100;

// The names matching `pattern` in `dir`, sorted so that source numbers stay the same from run to
// run. The match ignores letter case; names whose extension differs from `extension` in case are
// left out, since no module name or class can be cut from them.
QStringList listFiles(const QDir &dir, const QString &pattern, const QString &extension,
                      QDir::Filters entries = QDir::Files)
{
    QStringList names;
    for (const QString &name : dir.entryList({pattern}, entries, QDir::Name)) {
        if (name.endsWith(extension))
            names.append(name);
    }
    return names;
}

// The file name less its leading "ns_" and everything from the last `extension` on.
QString moduleName(const QString &fileName, const QString &extension)
{
    return fileName.mid(3, fileName.lastIndexOf(extension) - 3);
}

QString fatalText(const QString &fileName)
{
    return QStringLiteral("モジュールDLL(") + fileName +
           QStringLiteral(")の再登録に失敗しました。ＯＫボタンを押して終了してください。\r\n"
                          "この問題を解決するには、Tolvaneのインストールフォルダを全て削除してから、"
                          "再インストールをおこなってください。");
}

} // namespace

// Marks a host operation under way. When the outermost one ends, a reload or release that was asked
// for meanwhile is carried out.
class CNewsSource::Operation
{
public:
    explicit Operation(CNewsSource &host) : m_host(host) { ++m_host.m_depth; }
    ~Operation()
    {
        if (--m_host.m_depth == 0)
            m_host.runPending();
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    CNewsSource &m_host;
};

CNewsSource::CNewsSource()
{
    if (QCoreApplication::instance())
        m_programFolder = QCoreApplication::applicationDirPath();
}

CNewsSource::~CNewsSource() = default;

void CNewsSource::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
}

bool CNewsSource::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                               qint32 send_tout)
{
    const HttpParams params{useragent, proxy, con_tout, recv_tout, send_tout};
    if (m_depth > 0) {
        m_pending = Pending::Reload;
        m_pendingParams = params;
        return false;
    }
    {
        Operation op(*this);
        load(params);
    }
    return !m_sources.empty();
}

void CNewsSource::ExitInstance()
{
    if (m_depth > 0) {
        m_pending = Pending::Release;
        return;
    }
    release();
}

void CNewsSource::release()
{
    m_sources.clear();
}

void CNewsSource::runPending()
{
    while (m_pending != Pending::None) {
        const Pending what = m_pending;
        m_pending = Pending::None;
        ++m_depth;
        if (what == Pending::Reload)
            load(m_pendingParams);
        else
            release();
        --m_depth;
    }
}

void CNewsSource::load(const HttpParams &params)
{
    release();
    m_unloaded.clear();
    // What a plug-in could not read while it is made is told to the host, which keeps it with the
    // source (or with the missing sources) and says it.
    m_reported.clear();
    PluginMessages::setUnreadableHandler([this](const QString &path) {
        m_reported.append(path);
        GlobalState::instance().noteFile(unreadableText(path));
    });
    const auto noMoreReports = qScopeGuard([] { PluginMessages::setUnreadableHandler({}); });
    const QDir program(m_programFolder);
    const QStringList libraries = listFiles(program, QStringLiteral("ns_*") + kLibraryExtension, kLibraryExtension);

    QDir().mkpath(SourceTrash::paramFolder());
    QDir().mkpath(SourceTrash::trashFolder());
    moveLooseParamFiles();

    const QDir param(SourceTrash::paramFolder());
    const QString ext1 = QStringLiteral(".param");
    const QString ext2 = QStringLiteral(".param2");
    const QString ext3 = QStringLiteral(".param3");
    // A rule file that cannot be read (a FIFO, a link that leads nowhere, a folder) is listed too: its
    // plug-in tells it, and it is said.
    const QDir::Filters rules = QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot;
    const QStringList rules1 = listFiles(param, QStringLiteral("ns_*") + ext1, ext1, rules);
    const QStringList rules2 = listFiles(param, QStringLiteral("ns_*") + ext2, ext2, rules);
    const QStringList rules3 = listFiles(param, QStringLiteral("ns_*") + ext3, ext3, rules);

    for (const QString &library : libraries) {
        if (library == QLatin1String("ns_tarn.so"))
            loadLibrary(library, rules1, ext1, params);
        else if (library == QLatin1String("ns_tarn2.so"))
            loadLibrary(library, rules2, ext2, params);
        else if (library == QLatin1String("ns_tarn3.so"))
            loadLibrary(library, rules3, ext3, params);
        else
            loadOne(library, QString(), QString(), params);
    }
}

// Parameter files dropped into the data folder itself go where the plug-ins look for them.
void CNewsSource::moveLooseParamFiles() const
{
    const QDir data = QDir::current();
    const QStringList loose =
        data.entryList({QStringLiteral("ns_*.param"), QStringLiteral("ns_*.param?")}, QDir::Files, QDir::Name);
    // One the user had in param/ under that name is kept in the trash, and said.
    for (const QString &name : loose)
        SourceTrash::moveToParam(data.absoluteFilePath(name));
}

void CNewsSource::loadLibrary(const QString &fileName, const QStringList &ruleFiles, const QString &extension,
                              const HttpParams &params)
{
    for (const QString &ruleFile : ruleFiles)
        loadOne(fileName, ruleFile, extension, params);
}

// Makes one source object and records it when its InitInstance accepts. A library that cannot be
// loaded, names another class or fails InitInstance (a failed call, not a false answer) is tried
// once more after a second; a second failure is fatal.
void CNewsSource::loadOne(const QString &fileName, const QString &ruleFile, const QString &extension,
                          const HttpParams &params)
{
    // Source numbers cross every interface as 16-bit numbers.
    if (m_sources.size() >= size_t(std::numeric_limits<qint16>::max()))
        return;
    m_reported.clear();
    const QString path = QDir(m_programFolder).absoluteFilePath(fileName);
    const QString progId =
        QLatin1String(ISourcePlugin::ProgIdPrefix) + fileName.left(fileName.lastIndexOf(kLibraryExtension));
    bool retried = false;

    std::unique_ptr<QObject> plugin;
    while (!(plugin = m_libraries.create(path, progId))) {
        if (!retryOnce(retried, fileName))
            return;
    }

    QVariantList args{params.useragent, params.proxy, params.con_tout, params.recv_tout, params.send_tout};
    const QString fparam = ruleFile.isEmpty() ? QString() : QDir(SourceTrash::paramFolder()).filePath(ruleFile);
    if (!ruleFile.isEmpty())
        args.append(fparam);
    std::optional<QVariant> accepted;
    while (!(accepted = callPlugin(plugin.get(), "InitInstance", QMetaType::fromType<bool>(), args))) {
        if (!retryOnce(retried, fileName))
            return;
    }
    if (!accepted->toBool()) {
        m_unloaded += std::exchange(m_reported, {});
        return;
    }

    SourceEntry source;
    source.plugin = std::move(plugin);
    source.ruleFile = !ruleFile.isEmpty();
    source.moduleName = source.ruleFile ? moduleName(ruleFile, extension) : moduleName(fileName, kLibraryExtension);
    source.path = source.ruleFile ? fparam : path;
    source.unreadable = std::exchange(m_reported, {});
    m_sources.push_back(std::move(source));
    if (ruleFile.isEmpty()) {
        SourceEntry &recorded = m_sources.back();
        const std::optional<QVariant> options =
            callPlugin(recorded.plugin.get(), "Get_Option", QMetaType::fromType<QStringList>());
        if (options)
            recorded.options = options->toStringList();
        if (fileName == QLatin1String("ns_wick.so"))
            m_wickIdx = Get_Num();
    }
}

bool CNewsSource::retryOnce(bool &retried, const QString &fileName)
{
    if (retried) {
        HostHooks::fatalMessage(fatalText(fileName));
        return false;
    }
    retried = true;
    yieldToEvents();
    HostHooks::pause(kRetryWaitMs);
    return true;
}

std::optional<QVariant> CNewsSource::callPlugin(QObject *plugin, const char *name, QMetaType result,
                                                const QVariantList &args)
{
    if (m_inCall)
        return std::nullopt;
    m_inCall = true;
    std::optional<QVariant> answer = PluginCall::invoke(plugin, name, result, args);
    m_inCall = false;
    return answer;
}

template <typename R> std::optional<R> CNewsSource::call(qint16 source, const char *name, const QVariantList &args)
{
    SourceEntry *e = entry(source);
    if (!e)
        return std::nullopt;
    const std::optional<QVariant> answer = callPlugin(e->plugin.get(), name, QMetaType::fromType<R>(), args);
    if (!answer)
        return std::nullopt;
    return answer->template value<R>();
}

CNewsSource::SourceEntry *CNewsSource::entry(qint16 source)
{
    if (source < 1 || source > Get_Num())
        return nullptr;
    return &m_sources[size_t(source - 1)];
}

const CNewsSource::SourceEntry *CNewsSource::entry(qint16 source) const
{
    if (source < 1 || source > Get_Num())
        return nullptr;
    return &m_sources[size_t(source - 1)];
}

// Loads the source's categories and their read marks: the category count becomes the loaded mark.
// A count of 0 leaves the source unloaded, so the next question tries again.
bool CNewsSource::LoadSource(qint16 source)
{
    SourceEntry *e = entry(source);
    if (!e)
        return false;
    QDir().mkpath(ReadMarks::folder(e->moduleName));
    const qint16 count = std::max<qint16>(call<qint16>(source, "Get_CategoryNum").value_or(0), 0);
    e->categoryCount = count;
    if (count == 0)
        return false;
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(Get_CategoryName(source, i));
    e->readLists.open(e->moduleName, names);
    // Without a full answer nothing can tell a file of a lost category from a current one; nor while
    // a file of the source could not be read, whose categories are there though not listed.
    if (!e->unreadable.isEmpty())
        return true;
    if (const std::optional<QStringList> current = categoryNames(source))
        ReadMarks::removeStale(e->moduleName, *current);
    return true;
}

std::optional<QStringList> CNewsSource::categoryNames(qint16 source)
{
    const std::optional<qint16> count = call<qint16>(source, "Get_CategoryNum");
    if (!count)
        return std::nullopt;
    QStringList names;
    for (int i = 1; i <= *count; ++i) {
        const std::optional<QString> name = call<QString>(source, "Get_CategoryName", {QVariant::fromValue(qint16(i))});
        if (!name)
            return std::nullopt;
        names.append(*name);
    }
    return names;
}

QString CNewsSource::unreadableText(const QString &path)
{
    const QString kind = path.endsWith(QLatin1String(".param4")) ? QStringLiteral("フィードの設定ファイル")
                                                                 : QStringLiteral("ルールファイル");
    return kind + QLatin1Char(' ') + QDir::current().relativeFilePath(path) +
           QStringLiteral(" を読み込めませんでした。ファイルを確かめてから、ニュースソースを読み込み直してください");
}

namespace {

QString joinedTexts(const QStringList &paths)
{
    QStringList texts;
    for (const QString &path : paths)
        texts.append(CNewsSource::unreadableText(path));
    return texts.join(QStringLiteral("。"));
}

} // namespace

QString CNewsSource::unloadedNotice() const
{
    return joinedTexts(m_unloaded);
}

QString CNewsSource::unreadableNotice(qint16 source) const
{
    const SourceEntry *e = entry(source);
    return e ? joinedTexts(e->unreadable) : QString();
}

bool CNewsSource::loadIfNeeded(qint16 source)
{
    const SourceEntry *e = entry(source);
    if (!e)
        return false;
    return e->categoryCount > 0 || LoadSource(source);
}

// Adds the read mark; each new mark lowers the unread count of the list read last.
bool CNewsSource::MarkRead(qint16 source, qint16 category, const QString &title, bool no_save)
{
    SourceEntry *e = entry(source);
    if (!e || !e->readLists.add(category, title, no_save))
        return true;
    if (m_unreadCount > 0)
        --m_unreadCount;
    return no_save || e->readLists.isSaved(category);
}

bool CNewsSource::keepsNoMarks(qint16 source) const
{
    return Get_Option(source, 2) == QLatin1String("1");
}

QStringList CNewsSource::Get_SourceList()
{
    Operation op(*this);
    QStringList names;
    for (int i = 1; i <= Get_Num(); ++i)
        names.append(Get_SourceName(i));
    return names;
}

QString CNewsSource::Get_ModuleName(qint16 source) const
{
    const SourceEntry *e = entry(source);
    return e ? e->moduleName : QString();
}

QString CNewsSource::Get_ModulePath(qint16 source) const
{
    const SourceEntry *e = entry(source);
    return e ? e->path : QString();
}

bool CNewsSource::IsParam(qint16 source) const
{
    const SourceEntry *e = entry(source);
    return e && e->ruleFile;
}

qint32 CNewsSource::IsRead(qint16 source, qint16 category, qint32 idx)
{
    Operation op(*this);
    const SourceEntry *e = entry(source);
    if (!e)
        return 0;
    return e->readLists.find(category, Get_Title(source, category, idx));
}

qint32 CNewsSource::Get_UnReadNewsNum(qint16 source, qint16 category)
{
    Operation op(*this);
    if (!entry(source))
        return 0;
    return keepsNoMarks(source) ? Get_NewsNum(source, category) : m_unreadCount;
}

bool CNewsSource::Set_ReadState(qint16 source, qint16 category, qint32 idx, bool read, bool no_save)
{
    Operation op(*this);
    if (!entry(source))
        return true;
    if (read)
        return MarkRead(source, category, Get_Title(source, category, idx), no_save);
    const qint32 position = IsRead(source, category, idx);
    if (position <= 0)
        return true;
    entry(source)->readLists.remove(category, position, no_save);
    return no_save || entry(source)->readLists.isSaved(category);
}

bool CNewsSource::Save_ReadState(qint16 source, qint16 category)
{
    Operation op(*this);
    SourceEntry *e = entry(source);
    return !e || e->readLists.save(category);
}

QString CNewsSource::readMarksRefusal(qint16 source, qint16 category) const
{
    const SourceEntry *e = entry(source);
    return e ? e->readLists.refusalText(category) : QString();
}

qint32 CNewsSource::Get_NextUnread(qint16 source, qint16 category, qint32 idx, bool back_search)
{
    Operation op(*this);
    return entry(source) ? UnreadSearch::nextItem(*this, source, category, idx, back_search) : 0;
}

qint16 CNewsSource::Get_NextUnreadCategory(qint16 source, qint16 idx, bool back_search)
{
    Operation op(*this);
    return entry(source) ? UnreadSearch::nextCategory(*this, source, idx, back_search) : 0;
}

QString CNewsSource::Get_Option(qint16 source, qint16 idx) const
{
    const SourceEntry *e = entry(source);
    if (!e || idx < 0 || idx >= e->options.size())
        return QString();
    return e->options[idx];
}

QString CNewsSource::Get_SourceName(qint16 source)
{
    Operation op(*this);
    return call<QString>(source, "Get_SourceName").value_or(QString());
}

qint16 CNewsSource::Get_CategoryNum(qint16 source, const QString &source_name)
{
    Operation op(*this);
    if (!entry(source))
        return 0;
    if (!source_name.isEmpty())
        return call<qint16>(source, "Get_CategoryNum", {source_name}).value_or(0);
    // A source loading now has just answered its count: asking again would make a rule-file source
    // look for its categories on the web twice, and a list host that never answers would keep the
    // user waiting through its time-outs twice.
    if (entry(source)->categoryCount <= 0) {
        LoadSource(source);
        return entry(source)->categoryCount;
    }
    return call<qint16>(source, "Get_CategoryNum").value_or(0);
}

QString CNewsSource::Get_CategoryName(qint16 source, qint16 category)
{
    Operation op(*this);
    // A source whose categories could not be had is not asked again behind the user's back: a list
    // host that never answers would keep the user waiting through its time-outs once more.
    if (!loadIfNeeded(source))
        return QString();
    return call<QString>(source, "Get_CategoryName", {QVariant::fromValue(category)}).value_or(QString());
}

QStringList CNewsSource::Get_CategoryNames(qint16 source)
{
    Operation op(*this);
    if (!loadIfNeeded(source))
        return QStringList();
    return call<QStringList>(source, "Get_CategoryNames").value_or(QStringList());
}

std::optional<bool> CNewsSource::Make_NewsList(qint16 source, qint16 category, bool Reload)
{
    Operation op(*this);
    m_unreadCount = 0;
    if (!entry(source))
        return false;
    loadIfNeeded(source);
    entry(source)->asked.insert(category);
    const QVariant cat = QVariant::fromValue(category);
    if (const std::optional<bool> made = call<bool>(source, "Make_NewsList", {cat, Reload}))
        return made;
    // A plug-in whose Make_NewsList takes the category alone.
    return call<bool>(source, "Make_NewsList", {cat});
}

qint32 CNewsSource::Get_NewsNum(qint16 source, qint16 category)
{
    Operation op(*this);
    return call<qint32>(source, "Get_NewsNum", {QVariant::fromValue(category)}).value_or(0);
}

QStringList CNewsSource::Get_NewsList(qint16 source, qint16 category, bool *failed)
{
    Operation op(*this);
    if (failed)
        *failed = false;
    if (!entry(source))
        return QStringList();
    const QVariant cat = QVariant::fromValue(category);
    if (call<qint32>(source, "Get_NewsNum", {cat}).value_or(0) == 0) {
        // A list asked for already is empty as its download left it, or failed: made again here, a
        // second download behind the user's back would be stopped by the same Esc, or fail alike, and
        // be read as a list with no news.
        if (!entry(source) || entry(source)->asked.contains(category))
            return QStringList();
        entry(source)->asked.insert(category);
        // A forced rebuild straight from the plug-in: the unread count stays as it is.
        HostHooks::pause(kRebuildWaitMs);
        yieldToEvents();
        const bool made = call<bool>(source, "Make_NewsList", {cat, true}).value_or(false);
        if (failed)
            *failed = !made;
        if (!made || call<qint32>(source, "Get_NewsNum", {cat}).value_or(0) == 0)
            return QStringList();
    }
    const std::optional<QStringList> listed = call<QStringList>(source, "Get_NewsList", {cat});
    if (!listed || keepsNoMarks(source))
        return listed.value_or(QStringList());
    m_unreadCount = 0;
    // An empty answer says nothing about the items, so it keeps the marks.
    if (listed->isEmpty())
        return QStringList();
    QStringList items = *listed;
    m_unreadCount = entry(source)->readLists.applyToListing(category, items,
                                                            [&](qint32 i) { return Get_Title(source, category, i); });
    return items;
}

QString CNewsSource::Get_Contents(qint16 source, qint16 category, qint32 idx, bool *markSaved)
{
    Operation op(*this);
    const QString text =
        call<QString>(source, "Get_Contents", {QVariant::fromValue(category), idx}).value_or(QString());
    // Marked also when no text came back: the user has been to the item.
    const bool saved =
        !entry(source) || keepsNoMarks(source) || MarkRead(source, category, Get_Title(source, category, idx));
    if (markSaved)
        *markSaved = saved;
    return text;
}

QString CNewsSource::Get_URL(qint16 source, qint16 category, qint32 idx)
{
    Operation op(*this);
    return call<QString>(source, "Get_URL", {QVariant::fromValue(category), idx}).value_or(QString());
}

QString CNewsSource::Get_Title(qint16 source, qint16 category, qint32 idx)
{
    Operation op(*this);
    return AnsiCodec::reduce(
        call<QString>(source, "Get_Title", {QVariant::fromValue(category), idx}).value_or(QString()));
}

QString CNewsSource::Get_Date(qint16 source, qint16 category, qint32 idx)
{
    Operation op(*this);
    return call<QString>(source, "Get_Date", {QVariant::fromValue(category), idx}).value_or(QString());
}

QString CNewsSource::Get_CategoryPath(qint16 source, qint16 category)
{
    Operation op(*this);
    const SourceEntry *e = entry(source);
    if (!e || category < 1 || category > e->categoryCount)
        return QString();
    return call<QString>(source, "Get_CategoryPath", {QVariant::fromValue(category)}).value_or(QString());
}

bool CNewsSource::Go_Trash(qint16 source)
{
    const SourceEntry *e = entry(source);
    return e && e->ruleFile && m_trash.moveIn(e->path);
}

bool CNewsSource::Go_Trash_fromCategory(qint16 source, qint16 category)
{
    Operation op(*this);
    const SourceEntry *e = entry(source);
    if (!e || category < 1 || category > e->categoryCount)
        return false;
    // The plug-in moves the feed's file itself; a trashed file of that name that it kept under a
    // numbered name is what is new in the trash besides.
    const QString name = QFileInfo(Get_CategoryPath(source, category)).fileName();
    const QStringList before = SourceTrash::fileNames();
    const bool moved = call<bool>(source, "Go_Trash", {QVariant::fromValue(category)}).value_or(false);
    if (moved && !name.isEmpty() && before.contains(name)) {
        for (const QString &file : SourceTrash::fileNames()) {
            if (!before.contains(file))
                SourceTrash::noteKept(name, file, true);
        }
    }
    return moved;
}
