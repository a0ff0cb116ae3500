#pragma once

#include <QByteArray>
#include <QString>

// The long lists the move benchmarks work in, as the program writes them: 60,000 category bookmarks
// of three short fields, and a scrapbook of 60,000 records with a 200-character article each.
namespace LongLists {

constexpr int kRecords = 60000;

inline QByteArray bookmarks()
{
    QByteArray bytes;
    for (int i = 1; i <= kRecords; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "ニュースソース" + n + ",カテゴリ" + n + ",\r\n";
    }
    return bytes;
}

inline QByteArray scrapbook()
{
    const QByteArray article = QStringLiteral("港の朝市が再開しました。").repeated(17).left(200).toUtf8();
    QByteArray bytes;
    for (int i = 1; i <= kRecords; ++i)
        bytes += "みなと新聞,地域,見出しの" + QByteArray::number(i) + "番目,本文" + article + "\r\n";
    return bytes;
}

} // namespace LongLists
