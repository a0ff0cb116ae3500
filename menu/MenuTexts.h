#pragma once

#include "core/CSettings.h"

#include <QLatin1String>
#include <QString>

// Spoken texts and a settings test that more than one group of voice-menu files uses, kept in one
// place so the user hears the same words wherever they come from.
namespace MenuTexts {

inline const QString kParseFailed = QStringLiteral("記事本文の解析に失敗しました");
inline const QString kTooLong = QStringLiteral("64KBを超える部分は読めません。");
inline const QString kReadingStopped = QStringLiteral("読み上げ停止");
inline const QString kLoadFailed = QStringLiteral("WEBデータの読み込みに失敗しました");
// A list or an article whose page was too much work to read to its end: what was found is read.
inline const QString kListIncomplete = QStringLiteral("記事リストの一部を読み取れなかった可能性があります。");
inline const QString kArticleIncomplete = QStringLiteral("記事本文の一部を読み取れなかった可能性があります。");
// A menu is announced by its name and this.
inline const QString kTitleSuffix = QStringLiteral("メニューです");
inline const QString kChooseItem = QStringLiteral("メニュー項目を選択してください");

// The setting that has a link line read as the text it shows rather than its address.
inline constexpr int kDisplayText = 53;

// A yes/no setting is on when it holds "1".
inline bool isOn(int setting)
{
    return CSettings::instance().Get_(setting) == QLatin1String("1");
}

} // namespace MenuTexts
