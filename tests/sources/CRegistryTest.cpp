/*
 * Tests CRegistry, a per-user store of sections and typed values whose data lives under
 * XDG_CONFIG_HOME, pointed at a fresh folder for every test. Each object is addressed by a root, a
 * backslash-separated section path and a value name, all set through the setters in at(). Reads
 * and writes go through Value, setValue and ValueType. Failures answer false and leave a number, a
 * description and a source in LastError.
 */
#include "sources/CRegistry.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The per-user key goes to a fresh folder for every test.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path())); }

    // A new object is built for each call, so every read starts from nothing but what was stored.
    static CRegistry at(const QString &section, const QString &value = QString(),
                        qint32 root = CRegistry::HKEY_CURRENT_USER)
    {
        CRegistry r;
        r.setClassKey(root);
        r.setSectionKey(section);
        r.setValueKey(value);
        return r;
    }

    QTemporaryDir m_dir;
};

TEST_F(Registry, ValuesKeepTheirTypes)
{
    qputenv("TOLVANE_REGISTRY_TEST", "/home/me");
    // Each case writes under one type and reads back. A REG_SZ text naming a set variable as
    // %NAME% comes back expanded and typed REG_EXPAND_SZ. "%%" stays as it is, and an unset
    // variable is left unexpanded. A big-endian double word comes back as a plain REG_DWORD
    // qint32.
    const struct {
        qint32 type;
        QVariant written;
        QVariant read;
        qint32 readType;
    } cases[] = {
        {CRegistry::REG_SZ, QStringLiteral("plain"), QStringLiteral("plain"), CRegistry::REG_SZ},
        {CRegistry::REG_SZ, QStringLiteral("5%%"), QStringLiteral("5%%"), CRegistry::REG_SZ},
        {CRegistry::REG_SZ, QStringLiteral("%TOLVANE_REGISTRY_TEST%/Fav"), QStringLiteral("/home/me/Fav"),
         CRegistry::REG_EXPAND_SZ},
        {CRegistry::REG_EXPAND_SZ, QStringLiteral("%NOT_SET_ANYWHERE%x"), QStringLiteral("%NOT_SET_ANYWHERE%x"),
         CRegistry::REG_EXPAND_SZ},
        {CRegistry::REG_SZ, QString(), QString(), CRegistry::REG_SZ},
        {CRegistry::REG_BINARY, QByteArray("\0\1@", 3), QByteArray("\0\1@", 3), CRegistry::REG_BINARY},
        {CRegistry::REG_DWORD, qint32(-2), qint32(-2), CRegistry::REG_DWORD},
        {CRegistry::REG_DWORD_BIG_ENDIAN, qint16(7), qint32(7), CRegistry::REG_DWORD},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n);
        // Distinct value names v1, v2 and so on keep the cases apart.
        const QString name = QStringLiteral("v%1").arg(++n);
        CRegistry w = at("Software\\Test", name);
        w.setValueType(c.type);
        ASSERT_TRUE(w.setValue(c.written));
        CRegistry r = at("Software\\Test", name);
        EXPECT_EQ(r.Value(), c.read);
        EXPECT_EQ(r.ValueType(), c.readType);
    }
    // The variable is unset so that later tests do not see it.
    qunsetenv("TOLVANE_REGISTRY_TEST");
}

TEST_F(Registry, FailuresAnswerFalseWithTheReason)
{
    CRegistry r = at("S", "V");
    r.setDefault(QStringLiteral("none"));
    r.setValueType(CRegistry::REG_DWORD);
    // With nothing stored, Value returns the default, and ValueType reports the type that was set
    // rather than one that was read.
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("none")));
    EXPECT_EQ(r.ValueType(), CRegistry::REG_DWORD);
    // A text is no double word: nothing is written, and that is no failure.
    EXPECT_TRUE(r.setValue(QStringLiteral("1")));
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("none")));

    r.setValueType(CRegistry::REG_BINARY);
    // Text cannot be written as binary. The failure is ErrorKey, and its description shows the
    // root as a signed number.
    EXPECT_FALSE(r.setValue(QStringLiteral("text")));
    EXPECT_EQ(r.LastError().Number, CRegistry::ErrorKey);
    EXPECT_EQ(r.LastError().Description,
              QStringLiteral("Failed to set registry Value Key: '-2147483647',Section: 'S',Key: 'V' to value: 'text'"));
    EXPECT_TRUE(r.LastError().Source.endsWith(QStringLiteral(".cRegistry")));
    // A type number the class does not accept gives ErrorSetValue instead.
    r.setValueType(9);
    EXPECT_FALSE(r.setValue(QStringLiteral("x")));
    EXPECT_EQ(r.LastError().Number, CRegistry::ErrorSetValue);

    // Deleting a value that does not exist fails, and so does deleting a key whose section is
    // empty.
    EXPECT_FALSE(at("S", "missing").DeleteValue());
    CRegistry root = at(QString());
    EXPECT_FALSE(root.DeleteKey());
    EXPECT_TRUE(at("S").KeyExists());

    // Only the current user's root has a store behind it.
    CRegistry machine = at("S", "V", CRegistry::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists());
    EXPECT_FALSE(machine.CreateKey());
    EXPECT_EQ(machine.LastError().Description, QStringLiteral("Failed to create registry Key: 'S"));
    EXPECT_EQ(machine.Value(), QVariant());
}

TEST_F(Registry, KeysValuesAndTheirNames)
{
    CRegistry key = at("A\\B");
    EXPECT_FALSE(key.KeyExists());
    ASSERT_TRUE(key.CreateKey());
    EXPECT_TRUE(key.KeyExists());
    QStringList names{"stale"};
    qint32 count = -1;
    EXPECT_TRUE(key.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, QStringList());
    CRegistry parent = at("A");
    EXPECT_TRUE(parent.EnumerateSections(names, count));
    EXPECT_EQ(names, QStringList{"B"});

    // The empty name is the section's unnamed value, listed as "".
    for (const QString &value : {QString(), QStringLiteral("V")}) {
        CRegistry w = at("A\\B", value);
        w.setValueType(CRegistry::REG_SZ);
        ASSERT_TRUE(w.setValue(QStringLiteral("x")));
    }
    // EnumerateValues clears the list before filling it, as the "stale" entry shows above.
    key.EnumerateValues(names, count);
    names.sort();
    EXPECT_EQ(names, (QStringList{"", "V"}));

    // Deleting every value leaves the key.
    EXPECT_TRUE(at("A\\B", "V").DeleteValue());
    EXPECT_TRUE(at("A\\B").DeleteValue());
    EXPECT_TRUE(key.KeyExists());
    key.EnumerateValues(names, count);
    EXPECT_EQ(count, 0);

    // Deleting the parent also removes B. Enumerating a section that is gone then fails with
    // ErrorEnumerate.
    EXPECT_TRUE(parent.DeleteKey());
    EXPECT_FALSE(key.KeyExists());
    EXPECT_FALSE(parent.EnumerateSections(names, count));
    EXPECT_EQ(parent.LastError().Number, CRegistry::ErrorEnumerate);
}

} // namespace
