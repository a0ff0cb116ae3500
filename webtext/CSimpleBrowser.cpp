#include "webtext/CSimpleBrowser.h"

#include "core/SettingsIndex.h"
#include "platform/EventYield.h"
#include "platform/ProgressHook.h"
#include "platform/WorkStop.h"
#include "webtext/CCharRef.h"
#include "webtext/CHtmlTag2.h"
#include "webtext/CHttp.h"
#include "webtext/CMessageData.h"
#include "webtext/MarkupScan.h"
#include "webtext/PageScan.h"
#include "webtext/TextTrim.h"
#include "webtext/WebTextHooks.h"

namespace {

const QString kUntitled = QStringLiteral("タイトル無し");
const QString kLoading = QStringLiteral("読み込み中です");

// The text before the first (`first`) or last `c`, or the whole text when it has none.
QString cutBefore(const QString &text, QChar c, bool first)
{
    const qsizetype at = first ? text.indexOf(c) : text.lastIndexOf(c);
    return at < 0 ? text : text.left(at);
}

// Sets a flag for the life of a scope.
class Loading
{
public:
    explicit Loading(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Loading() { m_flag = false; }
    Loading(const Loading &) = delete;
    Loading &operator=(const Loading &) = delete;

private:
    bool &m_flag;
};

} // namespace

CSimpleBrowser::CSimpleBrowser()
{
    ExitInstance();
}

CSimpleBrowser::~CSimpleBrowser() = default;

void CSimpleBrowser::InitInstance(CHttp &http, CMessageData &mdata)
{
    ExitInstance();
    m_http = &http;
    m_mdata = &mdata;
}

void CSimpleBrowser::ExitInstance()
{
    if (m_loading)
        return;
    m_history.clear();
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    m_direct = false;
}

qint16 CSimpleBrowser::Reload()
{
    if (m_history.size() < 2 || m_loading)
        return -1;
    const qint32 line = m_mdata->Get_Index();
    const qint16 result = Go(top().url, QString(), false, true);
    m_mdata->Set_Index(line);
    // The copy kept for going back must hold the position too.
    if (!m_history.isEmpty())
        top().saved.idx = line;
    return result;
}

qint16 CSimpleBrowser::Go(QString url, const QString &title, bool direct, bool reload, const QString &from)
{
    if (!m_http || !m_mdata || m_loading)
        return -1;
    const Loading loading(m_loading);
    // Esc from the download on, while the page is prepared too, stops the page's lines.
    WorkStop stop;
    m_follow = 0;
    m_credentialsDropped = false;
    qint16 result = -1;
    if (m_history.isEmpty()) {
        m_direct = direct;
        m_history.append(HistoryEntry{QString(), QString(), title, saveModel(), false});
    }

    // A page read again is asked for as it was; a refresh or a frame below sets its own page.
    QString referer = reload ? top().referer : from;
    QString location = url;
    for (;;) {
        if (!reload) {
            location = url;
            // Entry 1 is no page, so nothing is on the same page as it.
            if (m_history.size() > 1 && cutBefore(url, u'#', false) == cutBefore(top().url, u'#', false)) {
                jumpInPage(url);
                result = 0;
                break;
            }
            if (m_follow == 0) {
                WebTextHooks::speak(kLoading, false, 0);
                yieldToEvents();
            }
        }
        // A fresh option every time, or the client would hand back the last download.
        QString nkf_option;
        // The download and the build that follows are one progress, said rising.
        QString text;
        {
            const GlobalDef_ex::ProgressPart download(0.0, 0.5);
            text = m_http->Get2(url, referer, location, nkf_option);
        }
        if (text.isEmpty()) {
            if (m_credentialsDropped)
                CHttp::noteCredentialsNotSent();
            return -1;
        }
        // The work on each page that comes has a budget of its own, begun once the page is in.
        stop.nextPage();
        const QString base = PageScan::linkBase(text, location);
        if (Find_MetaRefresh(text, url, referer, location, base))
            continue;
        if (Expand_Frames(text, url, referer, location, base))
            continue;

        if (!reload)
            m_history.append(HistoryEntry{});
        top().url = location;
        top().referer = referer;
        takeTitle(text);
        bool is_html = false;
        // The page is held once while it is made into lines: the text as downloaded, and the tag
        // scanner that looked through it, would hold it a second time.
        CHtmlTag2::releaseShared();
        QString prepared = Prepare_Html(std::move(text), is_html);
        if (!reload)
            m_history[m_history.size() - 2].saved.idx = m_mdata->Get_Index();
        const GlobalDef_ex::ProgressPart build(0.5, 1.0);
        result = m_mdata->InitInstance(top().title, std::move(prepared), location, is_html, base);
        break;
    }
    top().saved = saveModel();
    return result;
}

void CSimpleBrowser::jumpInPage(const QString &url)
{
    HistoryEntry &below = top();
    below.saved.idx = m_mdata->Get_Index();
    HistoryEntry entry;
    entry.url = url;
    entry.referer = below.referer;
    entry.title = below.title;
    const SavedState state = below.saved;
    m_history.append(entry);
    loadModel(state);
    top().in_page = m_mdata->Jump_AnchorIndex(url) > 0;
}

void CSimpleBrowser::takeTitle(const QString &text)
{
    const QString title = PageScan::title(text);
    if (!title.isNull())
        top().title = MarkupScan::dropTabsAndBreaks(title);
    if (top().title.isEmpty())
        top().title = kUntitled;
}

void CSimpleBrowser::Cancel()
{
    if (m_http)
        m_http->Cancel();
}

qint32 CSimpleBrowser::back()
{
    if (m_loading)
        return Get_Depth();
    const qsizetype depth = m_history.size();
    if ((depth > 1 && !m_direct) || (depth > 2 && m_direct)) {
        m_history.removeLast();
        loadModel(top().saved);
        if (m_history.size() != 1)
            return qint32(m_history.size());
    }
    Clear();
    return 0;
}

void CSimpleBrowser::BackTop()
{
    const qint32 steps = Get_Depth() - (m_direct ? 1 : 2);
    for (qint32 i = 0; i < steps; ++i)
        back();
}

void CSimpleBrowser::Clear()
{
    if (!m_loading)
        m_history.clear();
}

qint32 CSimpleBrowser::Get_Depth() const
{
    return qint32(m_history.size());
}

QString CSimpleBrowser::Get_Title() const
{
    if (m_history.isEmpty())
        return QString();
    return TextTrim::trimSpaces(CCharRef::global().decode(m_history.last().title));
}

QString CSimpleBrowser::Get_URL() const
{
    return m_history.isEmpty() ? QString() : m_history.last().url;
}

bool CSimpleBrowser::IsInPage() const
{
    return !m_history.isEmpty() && m_history.last().in_page;
}

bool CSimpleBrowser::IsDirect() const
{
    return m_direct;
}

bool CSimpleBrowser::IsTextContents(const QString &url)
{
    const QString lower = url.toLower();
    if (lower.contains(u'?') && !lower.contains(QLatin1String(".pls?")))
        return true;
    if (lower.contains(u'#') || lower.endsWith(u'/'))
        return true;
    m_regex.Pattern = QStringLiteral("/[^/.]+$");
    if (m_regex.Test(lower))
        return true;
    const QString extensions = WebTextHooks::setting(SettingsIndex::TextExtensions);
    if (extensions.isEmpty())
        return false;
    const qsizetype dot = lower.lastIndexOf(u'.');
    m_regex.Pattern = QStringLiteral("^(") + QString(extensions).replace(u',', u'|') + QStringLiteral(")$");
    return m_regex.Test(dot < 0 ? lower : lower.mid(dot + 1));
}

CSimpleBrowser::SavedState CSimpleBrowser::saveModel() const
{
    SavedState state;
    m_mdata->Get_(state.dtext, state.rtext, state.latr, state.line, state.idx, state.lnum);
    return state;
}

void CSimpleBrowser::loadModel(const SavedState &state)
{
    m_mdata->Set_(state.dtext, state.rtext, state.latr, state.line, state.idx, state.lnum);
}
