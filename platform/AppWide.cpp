/*
 * Keeps named numbers and texts as properties of the application object once one exists, and in
 * this copy's own hashes before that. The setters write to both places. The getters read only the
 * property while an application exists, and only the hash while none does.
 */
#include "platform/AppWide.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QVariant>

namespace {

QHash<QByteArray, quint64> &withoutApp()
{
    static QHash<QByteArray, quint64> numbers;
    return numbers;
}

QHash<QByteArray, QString> &textsWithoutApp()
{
    static QHash<QByteArray, QString> texts;
    return texts;
}

} // namespace

quint64 AppWide::number(const char *name)
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return app->property(name).toULongLong();
    return withoutApp().value(name);
}

void AppWide::setNumber(const char *name, quint64 value)
{
    // A zero number or an empty text removes the property rather than storing it, so reading it
    // back still gives 0 or an empty text.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(name, value ? QVariant::fromValue(value) : QVariant());
    withoutApp().insert(name, value);
}

QString AppWide::text(const char *name)
{
    if (const QCoreApplication *app = QCoreApplication::instance())
        return app->property(name).toString();
    return textsWithoutApp().value(name);
}

void AppWide::setText(const char *name, const QString &value)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(name, value.isEmpty() ? QVariant() : QVariant(value));
    textsWithoutApp().insert(name, value);
}
