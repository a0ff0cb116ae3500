/*
 * Checks a source plug-in against the ISourcePlugin contract and returns one problem string per
 * fault found. checkLibrary() reads the plug-in's metadata without loading it, checks the file
 * name, IID and class name, then loads it and asks its factory for two objects. checkObject()
 * looks up each expected method of that object through Qt's meta-object system and checks its
 * access and result type.
 */
#include "support/PluginConformance.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPluginLoader>

#include <memory>
#include <vector>

namespace {

// All kinds share the common members; a rule file needs InitRuleFile and every other kind
// InitPlain, and only a feed adds the feed members.
std::vector<ISourcePlugin::Member> expectedMembers(ISourcePlugin::Kind kind)
{
    using namespace ISourcePlugin;
    std::vector<Member> members(std::begin(CommonMembers), std::end(CommonMembers));
    members.push_back(kind == Kind::RuleFile ? InitRuleFile : InitPlain);
    if (kind == Kind::Feed)
        members.insert(members.end(), std::begin(FeedMembers), std::end(FeedMembers));
    return members;
}

// The signatures of the methods named like `signature`, the inherited ones too, to show what was
// found instead.
QStringList namesakes(const QMetaObject &meta, const QByteArray &signature)
{
    // The method name is everything before the opening parenthesis of the signature.
    const QByteArray name = signature.left(signature.indexOf('('));
    QStringList found;
    // methodCount() counts inherited methods too, so namesakes from base classes are listed as
    // well.
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.name() == name)
            found.append(QString::fromLatin1(m.typeName()) + QLatin1Char(' ') +
                         QString::fromLatin1(m.methodSignature()));
    }
    return found;
}

} // namespace

QStringList PluginConformance::checkObject(const QObject &object, ISourcePlugin::Kind kind)
{
    QStringList problems;
    const QMetaObject &meta = *object.metaObject();
    for (const ISourcePlugin::Member &member : expectedMembers(kind)) {
        const QByteArray signature(member.signature);
        const int index = meta.indexOfMethod(signature.constData());
        // For a method that is missing, any methods with the same name but other parameters are
        // shown, so a wrong parameter type can be told apart from a missing method.
        if (index < 0) {
            const QStringList others = namesakes(meta, signature);
            problems.append(QStringLiteral("missing %1").arg(QLatin1String(member.signature)) +
                            (others.isEmpty() ? QString() : QStringLiteral(" (found %1)").arg(others.join(", "))));
            continue;
        }
        const QMetaMethod method = meta.method(index);
        // A method passes only when it is public and not a signal, that is, a public slot or
        // invokable method.
        if (method.access() != QMetaMethod::Public || method.methodType() == QMetaMethod::Signal)
            problems.append(QStringLiteral("%1 is not a public invokable member").arg(QLatin1String(member.signature)));
        // Result types are compared as their names in the meta-object, so "void" must match
        // exactly.
        if (qstrcmp(method.typeName(), member.result) != 0)
            problems.append(QStringLiteral("%1 answers %2, not %3")
                                .arg(QLatin1String(member.signature), QLatin1String(method.typeName()),
                                     QLatin1String(member.result)));
    }
    return problems;
}

QStringList PluginConformance::checkLibrary(const QString &path, ISourcePlugin::Kind kind)
{
    QPluginLoader loader(path);
    // metaData() reads the plug-in's embedded metadata without loading it; an empty result means
    // the file is no Qt plug-in.
    const QJsonObject meta = loader.metaData();
    if (meta.isEmpty())
        return {QStringLiteral("not a Qt plug-in: %1").arg(loader.errorString())};

    QStringList problems;
    // chopped(3) drops the last three characters, so "ns_rss.so" gives "ns_rss", the base name the
    // class name must equal.
    const QString baseName = QFileInfo(path).fileName().chopped(3);
    if (!QFileInfo(path).fileName().endsWith(QLatin1String(".so")) || !baseName.startsWith(QLatin1String("ns_")))
        problems.append(QStringLiteral("the file is not named ns_<name>.so"));
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ISourcePlugin_Factory_iid))
        problems.append(
            QStringLiteral("IID %1 is not the source factory's").arg(meta.value(QLatin1String("IID")).toString()));
    // The class name is read from the plug-in's own MetaData object under ClassNameKey.
    const QString className =
        meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String(ISourcePlugin::ClassNameKey)).toString();
    if (className != baseName)
        problems.append(
            QStringLiteral("class name \"%1\" differs from the file's base name \"%2\"").arg(className, baseName));

    // instance() loads the library and builds its root object; if the cast fails, nothing more can
    // be checked.
    auto *factory = qobject_cast<ISourcePlugin::Factory *>(loader.instance());
    if (!factory) {
        problems.append(QStringLiteral("the root object is no source factory: %1").arg(loader.errorString()));
        return problems;
    }
    // The first object is owned by the unique_ptr; the second only serves to show that create()
    // gives a new object each time, and is deleted right away when it differs.
    std::unique_ptr<QObject> first(factory->create());
    QObject *second = factory->create();
    if (second == first.get())
        problems.append(QStringLiteral("the factory does not make a new object each time"));
    else
        delete second;
    if (!first) {
        problems.append(QStringLiteral("the factory made no object"));
        return problems;
    }
    // The object's own problems are appended after those found for the library.
    problems.append(checkObject(*first, kind));
    return problems;
}
