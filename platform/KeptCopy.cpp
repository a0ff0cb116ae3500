#include "platform/KeptCopy.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kKeptSuffix = QStringLiteral(".元のまま");

} // namespace

std::optional<QString> KeptCopy::make(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QString();
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return std::nullopt;
    QString copy = path + kKeptSuffix;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = path + kKeptSuffix + QString::number(n);
    if (!TextFile::writeBytes(copy, bytes))
        return std::nullopt;
    return copy;
}

QString KeptCopy::said(const QString &name, const QString &copy)
{
    return name + QStringLiteral("に読み込めない行があったため、元のファイルを ") + copy +
           QStringLiteral(" として残しました");
}

QString KeptCopy::saidChanged(const QString &name, const QString &copy)
{
    return name + QStringLiteral("のファイルがほかのプログラムで書き換えられていたため、そのファイルを ") + copy +
           QStringLiteral(" として残しました");
}
