/*
 * Runs the table's script with python3 and compares its standard output, byte for byte, with the
 * shipped file in data/. The answer is empty both on a match and when the script cannot run, which
 * the caller tells apart through *missing.
 */
#include "support/ShippedTable.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

QString ShippedTable::differs(QString *missing) const
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // When both are missing, python3 is the one named.
    if (python.isEmpty() || !QFile::exists(QString::fromLatin1(source))) {
        *missing = python.isEmpty() ? QStringLiteral("python3") : QString::fromLatin1(source);
        return {};
    }
    QProcess run;
    run.start(python, {QStringLiteral(TOLVANE_DATA "/../scripts/") + QString::fromLatin1(script)});
    // The script gets up to ten minutes to finish.
    if (!run.waitForFinished(600000))
        return QStringLiteral("%1 did not end").arg(QString::fromLatin1(script));
    if (run.exitCode() != 0)
        return QString::fromUtf8(run.readAllStandardError());
    QFile shipped(QStringLiteral(TOLVANE_DATA "/") + QString::fromLatin1(file));
    if (!shipped.open(QIODevice::ReadOnly))
        return QStringLiteral("data/%1 cannot be read").arg(QString::fromLatin1(file));
    return run.readAllStandardOutput() == shipped.readAll()
               ? QString()
               : QStringLiteral("data/%1 is not what %2 makes")
                     .arg(QString::fromLatin1(file), QString::fromLatin1(script));
}
