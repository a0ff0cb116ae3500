#include "menu/VoiceMenu.h"

#include "core/CStringTable.h"
#include "core/CaptionIndex.h"
#include "core/GlobalState.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuDialogs.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "platform/RegExp.h"
#include "sources/CNewsSource.h"
#include "sources/SourceTrash.h"
#include "webtext/CHttp.h"
#include "webtext/CMessageData.h"
#include "webtext/CModuleParam4.h"
#include "webtext/CRssDocument.h"
#include "webtext/CSimpleBrowser.h"
#include "webtext/CUrl.h"
#include "webtext/HttpTarget.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// Key R (reload what is on view), key E (edit a source's rule file or a feed's settings) and the
// registration of feeds, from a page's feed line or from the address the user types.

namespace {

const QString kReloading = QStringLiteral("リロードします");
const QString kFeedFailed = QStringLiteral("RSS/Atomファイルのダウンロードに失敗しました");
const QString kFeedExists = QStringLiteral("そのモジュールは既にあります");
const QString kFeedRegistered = QStringLiteral("モジュールを登録しました");
const QString kFeedNotWritten = QStringLiteral("モジュールを登録できませんでした");
const QString kSettingsStored = QStringLiteral("登録しました");
const QString kFeedModule = QStringLiteral("tarn4");
const QString kAddCaption = QStringLiteral("RSS登録ダイアログ");
const QString kAddComment = QStringLiteral("RSSやAtomファイルのあるURLを入力してください");
const QString kFileExtension = QStringLiteral(".param4");

// A file name must leave room for the temporary name a safe save writes first within the 255 bytes
// every file system takes.
constexpr qsizetype kMaxNameBytes = 200;
// Longer than any address a server takes; such a text is no feed address.
constexpr qsizetype kMaxFeedAddress = 4096;

// One address with nothing around or inside it that no address holds.
bool isAddressText(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxFeedAddress)
        return false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

int utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The characters a file name of this program never holds: the ten a Windows name cannot, the
// comma, and anything that is no printable character.
QString replaceUnsafe(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(name.at(++i));
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control ||
                   QStringView(u"\\/:*?\"<>|,").contains(c)) {
            out.append(u'_');
        } else {
            out.append(c);
        }
    }
    return out;
}

// `stem` cut to at most `bytes` bytes of UTF-8, never inside a character.
QString cutToBytes(const QString &stem, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < stem.size()) {
        const bool pair = stem.at(end).isHighSurrogate() && end + 1 < stem.size();
        const char32_t code = pair ? QChar::surrogateToUcs4(stem.at(end), stem.at(end + 1)) : stem.at(end).unicode();
        if (used + utf8Length(code) > bytes)
            break;
        used += utf8Length(code);
        end += pair ? 2 : 1;
    }
    return stem.left(end);
}

} // namespace

bool VoiceMenu::isFeedSource(qint16 source) const
{
    return m_news_s && source >= 1 && m_news_s->Get_ModuleName(source).compare(kFeedModule, Qt::CaseInsensitive) == 0;
}

QString VoiceMenu::Make_ParamFileName(const QString &url) const
{
    QString protocol, host, object, anchor;
    CUrl::global().Get_Parts(url, protocol, host, object, anchor);
    const QString name = replaceUnsafe(QStringLiteral("ns_") + host + object + kFileExtension);
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    // Too long for a file name: the start is kept for the eye and a hash of the whole address keeps
    // two long addresses apart.
    const QString tail =
        QLatin1Char('_') +
        QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex().left(12)) +
        kFileExtension;
    const QString stem = name.left(name.size() - kFileExtension.size());
    return cutToBytes(stem, kMaxNameBytes - tail.size()) + tail;
}

QString VoiceMenu::Add_RssModule(const QString &url)
{
    if (!m_ready || !m_http)
        return QString();
    // The whole registration, its reload of the sources included: a key meanwhile would act on
    // source numbers that are about to change.
    const FixedGuard busy(m_fixed);
    m_text = kFeedFailed;
    // An address the feed file would refuse, or text that cannot be an address, is not fetched.
    m_regexp->Pattern = QStringLiteral("^(https?|ftp|file|feed):///?");
    if (!isAddressText(url) || !m_regexp->Test(url))
        return QString();

    CRssDocument feed;
    feed.InitInstance(*m_http);
    if (!feed.Initialize(url)) {
        m_text = MenuTexts::downloadFailed(kFeedFailed);
        return QString();
    }
    const QString title = feed.Get_ChannelTitle();
    const QString path = QDir(SourceTrash::paramFolder()).filePath(Make_ParamFileName(url));
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        m_text = kFeedExists;
        return title;
    }
    QDir().mkpath(SourceTrash::paramFolder());
    CModuleParam4 param;
    param.InitInstance(path);
    if (!param.Set_Value(title, url, QString(), QString(), feed.Has_Content(1) ? QString() : QStringLiteral("1"))) {
        m_text = kFeedNotWritten;
        return title;
    }
    m_text = kFeedRegistered;
    Init_NewsSource();
    return title;
}

void VoiceMenu::registerFeedLine(const QString &url)
{
    // A page on the web offers only web feeds; a page read from this computer may also offer a feed
    // file beside it, as it may open its other neighbours.
    const QString address = url.trimmed();
    if (!HttpTarget::parse(address) && !leadsToNeighbour(address)) {
        m_text = MenuTexts::kNotWebAddress;
        speak(m_text);
        return;
    }
    Add_RssModule(address);
    speak(m_text, m_text == kFeedNotWritten);
}

void VoiceMenu::Reload()
{
    if (!m_ready || refuseWhileLoading() || !m_news_s)
        return;
    if (m_menu == ReadingView)
        reloadPage();
    else if (m_menu == HeadlineList)
        reloadHeadlines();
    else if (m_menu == VoiceMenu::SourceList || (m_menu == VoiceMenu::CategoryList && isFeedSource(m_source)))
        reloadSources();
}

void VoiceMenu::reloadPage()
{
    // An article is what its source gave; only a page can be fetched again.
    if (!IsBrowser() || !m_mdata)
        return;
    Stop_Read();
    m_text = kReloading;
    speak(m_text);
    m_host.yieldToEvents();
    {
        // Back or a link during the download would act on the page being replaced.
        const FixedGuard busy(m_fixed);
        if (m_browser->Reload() < 0) {
            m_text = MenuTexts::downloadFailed(MenuTexts::kLoadFailed);
            speak(m_text);
        }
    }
    m_mdata->Get_OrgMessages(m_items);
    m_cursor = m_mdata->Get_MessageCurrentNum();
    m_host.setMessageText(m_mdata->Get_OrgMessagesText(false));
    m_host.Update_List();
    // The line that was being read is read again, then the rest.
    m_mdata->Rewind_Index();
    m_readable = true;
}

void VoiceMenu::reloadHeadlines()
{
    if (m_source < 1 || m_category < 1)
        return;
    m_text = kReloading;
    speak(m_text);
    m_host.yieldToEvents();
    bool made = false;
    {
        // As on Enter: keys wait, so the list shown is the one asked for.
        const FixedGuard loading(m_list_loading);
        made = m_news_s->Make_NewsList(m_source, m_category, true).value_or(false);
    }
    // A list that could not be had stays as it was, and the failure is heard before it.
    Set_Menu(HeadlineList);
    if (m_cursor > m_items.size())
        m_cursor = qint32(m_items.size());
    jumpToFirstUnread();
    if (!made)
        m_text = MenuTexts::downloadFailed(MenuTexts::kListFailed) +
                 CStringTable::instance().Get_(CaptionIndex::PartJoin) + m_text;
    m_host.Update_List();
    speak(m_text);
}

void VoiceMenu::reloadSources()
{
    const FixedGuard busy(m_fixed);
    m_text = kReloading;
    speak(m_text);
    m_host.yieldToEvents();
    Init_NewsSource();
    showReloadedSources();
}

void VoiceMenu::showReloadedSources()
{
    // Sources are numbered afresh: the category list stays the feed source's.
    if (m_menu == VoiceMenu::CategoryList && m_news_s && !isFeedSource(m_source)) {
        for (int i = 1; i <= m_news_s->Get_Num(); ++i) {
            if (isFeedSource(i)) {
                m_source = i;
                break;
            }
        }
    }
    Set_Menu(m_menu);
    if (m_cursor > m_items.size()) {
        m_cursor = qint32(m_items.size());
        if (m_menu == VoiceMenu::CategoryList)
            m_category = qint16(m_cursor);
    }
    m_host.Update_List();
    m_host.Update_Tree();
}

void VoiceMenu::followFeedFile(const QString &path)
{
    // The feeds are listed newest file first, and a file rewritten here is a new file: the feed may
    // have moved, and the cursor goes with it rather than stay on whatever took its place.
    for (qsizetype i = 1; i <= m_items.size(); ++i) {
        if (m_news_s->Get_CategoryPath(m_source, qint16(i)) == path) {
            m_cursor = qint32(i);
            m_category = qint16(i);
            m_host.Update_List();
            return;
        }
    }
}

void VoiceMenu::edit()
{
    if (!m_ready || refuseWhileLoading() || m_cursor == 0 || !m_news_s)
        return;
    if (m_menu == VoiceMenu::SourceList) {
        const qint16 source = qint16(m_cursor);
        const QString path = m_news_s->IsParam(source) ? m_news_s->Get_ModulePath(source) : QString();
        // Handed on as a file address, never as a command line: the desktop opens it with the
        // program the user chose for its type.
        if (!path.isEmpty())
            openOutside(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        speak(m_text);
        return;
    }
    if (m_menu != VoiceMenu::CategoryList)
        return;
    if (isFeedSource(m_source)) {
        const QString path = m_news_s->Get_CategoryPath(m_source, m_category);
        m_host.Open_Dlg();
        m_dialogs.RssConfigDlg(path);
        m_host.Close_Dlg();
        GlobalState &g = GlobalState::instance();
        if (MenuTexts::isCancel(g.DlgResult)) {
            m_text = MenuTexts::kCancelled;
        } else {
            const FixedGuard busy(m_fixed);
            Init_NewsSource();
            showReloadedSources();
            followFeedFile(path);
            m_text = kSettingsStored;
        }
        g.DlgResult.clear();
    }
    speak(m_text);
}

void VoiceMenu::Add()
{
    if (!m_ready || refuseWhileLoading() || m_menu != VoiceMenu::CategoryList || !m_news_s)
        return;
    if (isFeedSource(m_source)) {
        m_host.Open_Dlg();
        m_dialogs.LineEditDlg(kAddCaption, kAddComment, QString());
        m_host.Close_Dlg();
        GlobalState &g = GlobalState::instance();
        const QString answer = g.DlgResult.trimmed();
        if (answer.isEmpty() || MenuTexts::isCancel(answer)) {
            m_text = MenuTexts::kCancelled;
        } else {
            const QString title = Add_RssModule(answer);
            const QString outcome = m_text;
            {
                const FixedGuard busy(m_fixed);
                showReloadedSources();
            }
            for (qsizetype i = 0; !title.isEmpty() && i < m_items.size(); ++i) {
                if (m_items.at(i).compare(title, Qt::CaseInsensitive) == 0) {
                    m_cursor = qint32(i + 1);
                    m_category = qint16(m_cursor);
                    break;
                }
            }
            m_text = outcome;
            m_host.Update_List();
        }
        g.DlgResult.clear();
    }
    speak(m_text, m_text == kFeedNotWritten);
}
