#pragma once

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "webtext/CHttp.h"

#include <QLatin1String>
#include <QString>

// Spoken texts, marks and small tests that more than one group of voice-menu files uses, kept in one
// place so the user hears the same words wherever they come from.
namespace MenuTexts {

inline const QString kParseFailed = QStringLiteral("記事本文の解析に失敗しました");
inline const QString kTooLong = QStringLiteral("64KBを超える部分は読めません。");
inline const QString kReadingStopped = QStringLiteral("読み上げ停止");
inline const QString kLoadFailed = QStringLiteral("WEBデータの読み込みに失敗しました");
inline const QString kListFailed = QStringLiteral("記事リストのダウンロードに失敗しました");
// A list or an article whose page was too much work to read to its end: what was found is read.
inline const QString kListIncomplete = QStringLiteral("記事リストの一部を読み取れなかった可能性があります。");
inline const QString kArticleIncomplete = QStringLiteral("記事本文の一部を読み取れなかった可能性があります。");
// A menu is announced by its name and this.
inline const QString kTitleSuffix = QStringLiteral("メニューです");
inline const QString kChooseItem = QStringLiteral("メニュー項目を選択してください");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kCancelled = QStringLiteral("キャンセルしました");
// What a failed download says, and after it why, where that is known: the proxy in use that could not
// be reached (the setting's or the environment's, by name), a certificate refused, a user name and
// password a page named that were not sent. The one place a user hears of such a cause.
inline QString downloadFailed(const QString &failure)
{
    switch (CHttp::lastFailureCause()) {
    case CHttp::Cause::None:
        break;
    case CHttp::Cause::Proxy:
        return failure + QStringLiteral("。プロキシ ") + CHttp::lastMissedProxy() +
               QStringLiteral(" に接続できませんでした");
    case CHttp::Cause::SelfSignedCertificate:
        return failure + QStringLiteral("。サーバーの証明書が自己署名のもので信頼できないため、接続しませんでした");
    case CHttp::Cause::ExpiredCertificate:
        return failure + QStringLiteral("。サーバーの証明書の有効期限が切れているため、接続しませんでした");
    case CHttp::Cause::CertificateForAnother:
        return failure + QStringLiteral("。サーバーの証明書が別の名前のものだったため、接続しませんでした");
    case CHttp::Cause::Certificate:
        return failure + QStringLiteral("。サーバーの証明書を確かめられなかったため、接続しませんでした");
    case CHttp::Cause::CredentialsNotSent:
        return failure + QStringLiteral("。ページが指定したユーザー名とパスワードは送っていません");
    }
    return failure;
}
// Only web pages are opened from a page or an article: a script, a file of this computer or any
// other scheme a page may name is refused.
inline const QString kNotWebAddress = QStringLiteral("このアドレスは開けません");
// An article text that begins with this has nothing to read.
inline const QString kNoRead = QStringLiteral("__no_read__");

inline bool isNoRead(const QString &text)
{
    return text.left(kNoRead.size()).compare(kNoRead, Qt::CaseInsensitive) == 0;
}

// A dialog's result that says the user cancelled it.
inline bool isCancel(const QString &result)
{
    return result.compare(GlobalState::DlgCancelled, Qt::CaseInsensitive) == 0;
}

// Source and category names match whatever their letter case.
inline bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Said in place of a confirmation when the file that keeps the change could not be written: the
// file stays as it was, and the change holds in memory only.
inline const QString kScrapNotSaved = QStringLiteral("スクラップブックに保存できませんでした");
inline const QString kScrapbookNotSaved = QStringLiteral("スクラップブックを保存できませんでした");
inline const QString kBookmarksNotSaved = QStringLiteral("ブックマークを保存できませんでした");
inline const QString kReadNotSaved = QStringLiteral("既読への変更を保存できませんでした");
inline const QString kUnreadNotSaved = QStringLiteral("未読への変更を保存できませんでした");
// The lists by the names the user knows them by, in what is said of their files.
inline const QString kCategoryBookmarks = QStringLiteral("カテゴリブックマーク");
inline const QString kSourceBookmarks = QStringLiteral("ニュースソースブックマーク");
inline const QString kScrapbook = QStringLiteral("スクラップブック");
inline const QString kPageBookmarks = QStringLiteral("Webページブックマーク");

// A yes/no setting is on when it holds "1".
inline bool isOn(int setting)
{
    return CSettings::instance().Get_(setting) == QLatin1String("1");
}

} // namespace MenuTexts
