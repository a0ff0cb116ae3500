#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/SettingsIndex.h"
#include "menu/FixedGuard.h"
#include "menu/IMenuHost.h"
#include "menu/MenuTexts.h"
#include "platform/RegExp.h"
#include "platform/ScanNotice.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"
#include "webtext/CSimpleBrowser.h"
#include "webtext/HttpTarget.h"
#include "webtext/LineType.h"

#include <QUrl>

#include <optional>

// What Enter does on a link, mail or feed-registration line, and the built-in browser: pages opened
// into the reading view and walked back to the article they came from. Addresses that leave the
// program go to the user's browser or mail program after the start sound.

namespace {

using MenuTexts::kLoadFailed;
using MenuTexts::kNotWebAddress;
using MenuTexts::kReadingStopped;
using MenuTexts::kTooLong;

const QString kMailOpen = QStringLiteral("メールオープン");
const QString kBackToArticle = QStringLiteral("記事本文に戻る");
const QString kCouldNotOpen = QStringLiteral("を開けませんでした");
const QString kMailProgram = QStringLiteral("メールソフト");
const QString kFile = QStringLiteral("ファイル");
const QString kPage = QStringLiteral("ページ");
const QString kBadMailAddress = QStringLiteral("このメールアドレスは開けません");
const QString kStartSound = QStringLiteral("ir_begin.wav");

// `text` as a web address: http or https with a host, read as the client reads every address it
// asks for (HttpTarget), and with its host where every reader finds one ("http:///x" names none to
// a browser's eye). Nothing for anything else. The address handed on is the client's reading, so
// that the user's browser opens the host the built-in one would ask, and nothing the client refuses
// (a port 0, a zone of this computer's own links) goes outside instead.
std::optional<QUrl> webAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QUrl typed(trimmed, QUrl::TolerantMode);
    if (!typed.isValid() || typed.host().isEmpty())
        return std::nullopt;
    const auto target = HttpTarget::parse(trimmed);
    if (!target)
        return std::nullopt;
    QUrl url = QUrl::fromEncoded(target->requestUrl(), QUrl::TolerantMode);
    // The fragment is the page's own: it never goes to a server, and the client keeps it as written.
    const qsizetype hash = trimmed.indexOf(u'#');
    if (hash >= 0)
        url.setFragment(trimmed.mid(hash + 1), QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// A mailto: address made of the bare address in `text`: a query the page added (subject, body,
// further recipients) is dropped, and what is left must be one plain address.
std::optional<QUrl> mailAddress(const QString &text, RegExp &re)
{
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    address = address.left(address.indexOf(u'?')).trimmed();
    re.Pattern = QStringLiteral("^[a-z0-9._+-]+@[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+$");
    if (address.size() > 254 || !re.Test(address))
        return std::nullopt;
    const QUrl url(QStringLiteral("mailto:") + address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

bool VoiceMenu::IsBrowser() const
{
    return m_browser && m_browser->Get_Depth() > 0;
}

void VoiceMenu::Do_ReadingAction(const QString &text, qint16 line_type, bool)
{
    if (!m_ready)
        return;
    if (LineType::isMail(line_type)) {
        if (IsAllRead())
            Stop_AllRead(true);
        m_readable = false;
        m_reading = false;
        m_text = kMailOpen;
        GlobalDef::Stop_Speak();
        const std::optional<QUrl> mail = mailAddress(text, *m_regexp);
        if (!mail) {
            m_text = kBadMailAddress;
            speak(m_text);
            return;
        }
        openOutside(*mail);
    } else if (LineType::isLink(line_type)) {
        // The page on view holds the link: it is the referer, as a browser sends it. An address a
        // page names is read as a browser reads it, and carries no user name or password.
        const QString page = pageOrigin();
        const QString address =
            text.trimmed().isEmpty() ? text : HttpTarget::resolve(text, page, &m_link_credentials_dropped);
        openAddress(address, false, page);
        m_link_credentials_dropped = false;
    } else if (line_type == LineType::FeedLink) {
        registerFeedLine(text);
    }
}

void VoiceMenu::Open_URL(const QString &url, bool gaibu_browser)
{
    openAddress(url, gaibu_browser, QString());
}

void VoiceMenu::openAddress(const QString &url, bool gaibu_browser, const QString &from)
{
    if (!m_ready || refuseWhileLoading())
        return;
    QString target = url.trimmed();
    m_regexp->Pattern = QStringLiteral("://[^/]+$");
    if (m_regexp->Test(target))
        target += u'/';
    const std::optional<QUrl> web = webAddress(target);
    // A page the browser read from this computer may lead to its neighbours, in the built-in browser
    // only: the refusal below is for everything else.
    if (!web && !gaibu_browser && leadsToNeighbour(target)) {
        if (IsAllRead())
            Stop_AllRead(true);
        Stop_Read();
        Go_URL(target, Get_KijiTitle(), false, from);
        return;
    }
    if (!web) {
        // Said without stopping the reading: it goes on after the message.
        m_text = kNotWebAddress;
        speak(m_text);
        return;
    }
    if (IsAllRead())
        Stop_AllRead(true);
    Stop_Read();

    const QString where = CSettings::instance().Get_(SettingsIndex::WhereLinksOpen);
    if (where == QLatin1String("2") || gaibu_browser ||
        (where == QLatin1String("1") && m_browser && !m_browser->IsTextContents(target))) {
        openOutside(*web);
        return;
    }
    if (m_menu == ReadingView)
        Go_URL(target, Get_KijiTitle(), false, from);
    else
        Go_URL(target, QString(), true, from);
}

QString VoiceMenu::pageOrigin() const
{
    return m_menu == ReadingView && IsBrowser() ? m_browser->Get_URL() : QString();
}

bool VoiceMenu::leadsToNeighbour(const QString &address) const
{
    return HttpTarget::isFileAddress(address) && HttpTarget::isFileAddress(pageOrigin());
}

void VoiceMenu::Open_HonbunURL()
{
    if (!m_ready || refuseWhileLoading() || !m_news_s)
        return;
    QString url;
    if (m_menu == ReadingView) {
        url = IsBrowser() ? m_browser->Get_URL() : m_news_s->Get_URL(m_source, m_category, m_article);
    } else if (m_menu == HeadlineList && m_cursor >= 1) {
        url = m_news_s->Get_URL(m_source, m_category, m_cursor);
    } else {
        return;
    }
    Open_URL(url, true);
}

void VoiceMenu::openOutside(const QUrl &url)
{
    // The sound lets events run while it plays; nothing may reach the voice menu meanwhile.
    const FixedGuard busy(m_fixed);
    if (m_services.playSound)
        m_services.playSound(kStartSound);
    if (!m_services.openExternal || m_services.openExternal(url))
        return;
    // The start sound has been heard: the user must not wait for a window that will not come.
    const QString what = url.scheme() == QLatin1String("mailto") ? kMailProgram : url.isLocalFile() ? kFile : kPage;
    speak(what + kCouldNotOpen, true, 0);
}

void VoiceMenu::Go_URL(const QString &url, const QString &, bool direct, const QString &from)
{
    if (!m_ready || !m_browser || refuseWhileLoading())
        return;
    const FixedGuard busy(m_fixed);
    // The browse keeps the article's title for the way back; the page's own comes from the page.
    const QString title = m_news_s ? m_news_s->Get_Title(m_source, m_category, m_article) : QString();
    const quint64 cutShort = ScanNotice::count();
    const qint16 result = m_browser->Go(url, title, direct, false, from);
    if (result != 0 && result != 1) {
        // A first page that never came leaves no browse behind: the article is still the text on view.
        if (m_browser->Get_Depth() == 1)
            m_browser->Clear();
        if (m_link_credentials_dropped)
            CHttp::noteCredentialsNotSent();
        m_text = MenuTexts::downloadFailed(kLoadFailed);
        speak(m_text, true, 0);
        return;
    }
    Set_Menu(ReadingView);
    if (ScanNotice::count() != cutShort)
        m_text = MenuTexts::kArticleIncomplete + m_text;
    if (result == 1)
        m_text = kTooLong + m_text;
    speak(m_text);
    m_readable = true;
    m_reading = true;
    m_host.setCaption(m_services.programTitle + QStringLiteral("     ") + Get_KijiTitle());
}

// Back in the reading view while browsing: reading stops first, then each Back is one page.
void VoiceMenu::backFromPage()
{
    if (m_readable) {
        m_text = kReadingStopped;
        return;
    }
    if (m_browser->back() > 0) {
        Set_Menu(ReadingView);
        m_text = QStringLiteral("URLを戻る(") + m_browser->Get_Title() + QStringLiteral(")");
    } else if (m_browser->IsDirect()) {
        Set_Menu(-1);
    } else {
        // The article the first page was opened from is in the line model again, at its line.
        Set_Menu(ReadingView);
        m_text = kBackToArticle;
    }
}
