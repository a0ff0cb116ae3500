#pragma once

#include <QMetaType>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <optional>

// Calls a member of a plug-in's source object by name. The argument values (qint16, qint32, bool,
// QString) make the signature, which must match a public invokable member exactly, and the member's
// result type must be the one asked for; Qt's own invokeMethod fails silently on a wrong result
// type, so both are checked before the call. Any mismatch, and an exception out of the member,
// answer "the call failed" (nothing).
class PluginCall
{
public:
    static std::optional<QVariant> invoke(QObject *object, const char *name, QMetaType result,
                                          const QVariantList &args = {});

    template <typename R> static std::optional<R> call(QObject *object, const char *name, const QVariantList &args = {})
    {
        const std::optional<QVariant> answer = invoke(object, name, QMetaType::fromType<R>(), args);
        if (!answer)
            return std::nullopt;
        return answer->template value<R>();
    }

    // The normalized signature these arguments call, for example "Get_Title(short,int)".
    static QByteArray signature(const char *name, const QVariantList &args);
};
