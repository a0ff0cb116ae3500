/*
 * Builds the text of an article with no body, and file-safe category names.
 */
#include "plugins/kit/PluginText.h"

QString PluginText::fallback(Fallback message, const QString &url)
{
    const QString text =
        message == Fallback::Short
            ? QStringLiteral("記事本文のデータが取得できませんでした。サイトのページ構成が変化した可能性があります。")
            : QStringLiteral("記事本文のデータが取得できませんでした。サイトのページ構成が変化したか、"
                             "リンク先のデータが欠落している等の原因が考えられます。"
                             "新聞社系ニュースの場合は新聞休刊日が原因である場合があります。");
    // CR LF comes before the message, and a blank line comes before the labelled address.
    return QStringLiteral("\r\n") + text + QStringLiteral("\r\n\r\n記事本文のURLはこちらです：") + url;
}

QString PluginText::cleanCategoryName(const QString &name)
{
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|,");
    QString clean = name;
    // Each listed character is replaced one for one, so the name keeps its length.
    for (QChar &c : clean) {
        if (unsafe.contains(c))
            c = QLatin1Char('_');
    }
    return clean;
}
