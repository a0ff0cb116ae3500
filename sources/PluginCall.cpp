/*
 * Calls a plug-in member through Qt's meta-object system after checking what Qt would otherwise
 * get wrong without a word. signature builds the normalized name from the run-time type names of
 * the arguments. invoke looks that name up, turns away members that are not public, signals and
 * constructors, and a differing result type. Only then does it call QMetaMethod::invoke with
 * storage for the answer and up to ten generic arguments.
 */
#include "sources/PluginCall.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <array>

namespace {

constexpr int kMaxArguments = 10;

} // namespace

QByteArray PluginCall::signature(const char *name, const QVariantList &args)
{
    QByteArray text(name);
    text += '(';
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0)
            text += ',';
        text += args[i].metaType().name();
    }
    text += ')';
    return QMetaObject::normalizedSignature(text.constData());
}

std::optional<QVariant> PluginCall::invoke(QObject *object, const char *name, QMetaType result,
                                           const QVariantList &args)
{
    // QMetaMethod::invoke takes at most ten arguments, so a longer list cannot be passed.
    if (!object || args.size() > kMaxArguments)
        return std::nullopt;
    for (const QVariant &arg : args) {
        // An invalid variant has no type name to put in the signature.
        if (!arg.isValid())
            return std::nullopt;
    }
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfMethod(signature(name, args).constData());
    if (index < 0)
        return std::nullopt;
    const QMetaMethod method = meta->method(index);
    if (method.access() != QMetaMethod::Public || method.methodType() == QMetaMethod::Signal ||
        method.methodType() == QMetaMethod::Constructor)
        return std::nullopt;
    if (method.returnMetaType() != result)
        return std::nullopt;

    // A default-constructed value of the result type gives the call a place to write; a void
    // member gets an empty return argument.
    QVariant answer = result.id() == QMetaType::Void ? QVariant() : QVariant(result);
    const QGenericReturnArgument returned =
        answer.isValid() ? QGenericReturnArgument(result.name(), answer.data()) : QGenericReturnArgument();
    // The unused slots stay default-constructed, and a default-constructed argument counts as no
    // argument.
    std::array<QGenericArgument, kMaxArguments> values;
    for (qsizetype i = 0; i < args.size(); ++i)
        values[i] = QGenericArgument(args[i].metaType().name(), args[i].constData());

    try {
        const bool called = method.invoke(object, Qt::DirectConnection, returned, values[0], values[1], values[2],
                                          values[3], values[4], values[5], values[6], values[7], values[8], values[9]);
        if (!called)
            return std::nullopt;
    } catch (...) {
        // A plug-in's error ends its member; the caller takes it as a failed call.
        return std::nullopt;
    }
    return answer;
}
