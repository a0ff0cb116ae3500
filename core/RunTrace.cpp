#include "core/RunTrace.h"

#include <QFile>

void RunTrace::note(const char *kind, const QString &what)
{
    static const QString path = qEnvironmentVariable(Variable);
    if (path.isEmpty())
        return;
    // Opened for every line, so a run that ends at once (or crashes) loses nothing already noted.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString line = QString::fromLatin1(kind) + QLatin1Char(' ') + what;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write(line.toUtf8() + '\n');
}

QString RunTrace::keyName(qint32 code, bool ctrl, bool shift, bool alt)
{
    QString name;
    if (ctrl)
        name += QStringLiteral("Ctrl+");
    if (shift)
        name += QStringLiteral("Shift+");
    if (alt)
        name += QStringLiteral("Alt+");
    return name + QString::number(code);
}
