/*
 * Checks PluginCall, which runs a public invokable method of a QObject by name. The signature is
 * built from the method name and the type names of the argument QVariants, and the result must
 * have exactly the type asked for. invoke gives an empty optional on any failure, and call<T>
 * gives the result as T. Member plays the plug-in object; among its members are a private method,
 * a signal and a method that throws.
 */
#include "sources/PluginCall.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Member : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString Get_Title(qint16 category, qint32 idx)
    {
        // Echoes both arguments, so a call shows they arrived in order.
        return QStringLiteral("%1/%2").arg(category).arg(idx);
    }
    Q_INVOKABLE bool Make_NewsList(qint16 category, bool reload = false)
    {
        // Records which overload ran: the two-argument one, or the one-argument one that moc adds.
        lastReload = reload;
        return category > 0;
    }
    Q_INVOKABLE qint32 Get_NewsNum(qint16) { throw std::runtime_error("download failed"); }
    Q_INVOKABLE void ExitInstance() { ++exits; }
    Q_INVOKABLE QStringList Get_Option() { return {QString(), "0", "1"}; }

    bool lastReload = false;
    int exits = 0;

signals:
    // A signal named like a method; invoke must not emit it.
    void Get_SourceName();

private:
    Q_INVOKABLE QString Get_URL(qint16, qint32) { return QStringLiteral("secret"); }
};

TEST(PluginCall, CallsByNameWithExactTypes)
{
    Member m;
    // The category must be a qint16 QVariant. A plain 2 would be an int and would ask for
    // Get_Title(int,int).
    EXPECT_EQ(PluginCall::call<QString>(&m, "Get_Title", {QVariant::fromValue<qint16>(2), 7}), QStringLiteral("2/7"));
    EXPECT_EQ(PluginCall::call<bool>(&m, "Make_NewsList", {QVariant::fromValue<qint16>(1), true}), true);
    EXPECT_TRUE(m.lastReload);
    // The one-argument form moc makes for the default argument.
    EXPECT_EQ(PluginCall::call<bool>(&m, "Make_NewsList", {QVariant::fromValue<qint16>(1)}), true);
    EXPECT_FALSE(m.lastReload);
    EXPECT_EQ(PluginCall::call<QStringList>(&m, "Get_Option"), (QStringList{QString(), "0", "1"}));
    // A void method succeeds with a present optional.
    EXPECT_TRUE(PluginCall::invoke(&m, "ExitInstance", QMetaType::fromType<void>()).has_value());
    EXPECT_EQ(m.exits, 1);
    EXPECT_EQ(PluginCall::signature("Get_Title", {QVariant::fromValue<qint16>(1), 1}),
              QByteArray("Get_Title(short,int)"));
}

TEST(PluginCall, AnyMismatchOrErrorIsAFailedCall)
{
    Member m;
    const QVariant cat = QVariant::fromValue<qint16>(1);
    struct Case {
        const char *what;
        std::optional<QVariant> answer;
    };
    // Each call runs here and every one must fail. A plain 1 is an int, so no Get_Title(int,int)
    // is found. A bool method asked for qint32 fails. A thrown exception, a signal, a private
    // method, a null object and an invalid QVariant argument all give an empty optional.
    const Case cases[] = {
        {"missing member", PluginCall::invoke(&m, "Get_Date", QMetaType::fromType<QString>(), {cat, 1})},
        {"32-bit category", PluginCall::invoke(&m, "Get_Title", QMetaType::fromType<QString>(), {1, 1})},
        {"too few arguments", PluginCall::invoke(&m, "Get_Title", QMetaType::fromType<QString>(), {cat})},
        {"too many arguments", PluginCall::invoke(&m, "Get_Option", QMetaType::fromType<QStringList>(), {cat})},
        {"other result type", PluginCall::invoke(&m, "Make_NewsList", QMetaType::fromType<qint32>(), {cat, false})},
        {"throws", PluginCall::invoke(&m, "Get_NewsNum", QMetaType::fromType<qint32>(), {cat})},
        {"signal", PluginCall::invoke(&m, "Get_SourceName", QMetaType::fromType<void>())},
        {"private", PluginCall::invoke(&m, "Get_URL", QMetaType::fromType<QString>(), {cat, 1})},
        {"no object", PluginCall::invoke(nullptr, "Get_Option", QMetaType::fromType<QStringList>())},
        {"invalid argument", PluginCall::invoke(&m, "Get_Title", QMetaType::fromType<QString>(), {cat, QVariant()})},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.answer.has_value()) << c.what;
}

} // namespace

#include "PluginCallTest.moc"
