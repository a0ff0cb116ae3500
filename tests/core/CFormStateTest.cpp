/*
 * Checks that CFormState puts back a window's stored placement when initialised and stores the
 * current one on Save, under a per-user key named by an application and a section. Every test gets
 * its own empty config folder, so the key is blank unless the store helper fills it first. The
 * stored helper reads single values back, and answers an invalid QVariant for a name never
 * written. Initialize comes before Save. A second window and state then show what the next start
 * does with what Save left.
 */
#include "core/CFormState.h"
#include "core/ProgramKey.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("tolvane");
// The section is given with a backslash, yet the helpers reach the same values under
// "FormLocation/MainForm/", so Initialize and Save are expected to map it to that group.
const QString kSection = QStringLiteral("FormLocation\\MainForm");
// Every window starts here; a test expects exactly this rect back whenever nothing usable is
// stored.
const QRect kBuiltIn(40, 30, 500, 400);

// The per-user key goes to a fresh folder for every test.
class FormState : public ::testing::Test
{
protected:
    // m_dir is built before SetUp runs, so the variable names an existing folder before any
    // ProgramKey opens; the folder goes with the fixture.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path())); }

    static void makeWindow(QWidget &w) { w.setGeometry(kBuiltIn); }

    static QVariant stored(const QString &name)
    {
        const auto key = ProgramKey::open(kApp);
        return key->value(QStringLiteral("FormLocation/MainForm/") + name);
    }
    static void store(const QStringList &values)
    {
        // Names are taken in this order, so store({"20","10","300","200","0"}) means Top 20 and
        // Left 10, which the window shows as QRect(10, 20, 300, 200); fewer values write only the
        // first names.
        const char *names[] = {"Top", "Left", "Width", "Height", "WindowState"};
        ASSERT_TRUE(ProgramKey::change(kApp, [&](QSettings &key) {
            for (int i = 0; i < values.size(); ++i)
                key.setValue(QStringLiteral("FormLocation/MainForm/") + QLatin1String(names[i]), values.at(i));
        }));
    }

    QTemporaryDir m_dir;
};

TEST_F(FormState, FirstStartKeepsTheBuiltInPlacementAndExitStoresTheCurrentOne)
{
    QWidget window;
    makeWindow(window);
    CFormState state;
    state.Initialize(kApp, kSection, &window);
    EXPECT_EQ(window.geometry(), kBuiltIn);

    // Top is the y and Left the x, so this rect stores Top 60 and Left 70; WindowState 0 is the
    // normal state.
    window.setGeometry(70, 60, 640, 480);
    ASSERT_TRUE(state.Save());
    EXPECT_EQ(stored(QStringLiteral("Top")).toString(), QStringLiteral("60"));
    EXPECT_EQ(stored(QStringLiteral("Left")).toString(), QStringLiteral("70"));
    EXPECT_EQ(stored(QStringLiteral("Width")).toString(), QStringLiteral("640"));
    EXPECT_EQ(stored(QStringLiteral("Height")).toString(), QStringLiteral("480"));
    EXPECT_EQ(stored(QStringLiteral("WindowState")).toString(), QStringLiteral("0"));

    QWidget next;
    makeWindow(next);
    CFormState nextState;
    nextState.Initialize(kApp, kSection, &next);
    EXPECT_EQ(next.geometry(), QRect(70, 60, 640, 480));
    EXPECT_FALSE(next.isMaximized());
}

TEST_F(FormState, MaximisedWindowStoresOnlyItsState)
{
    store({QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("300"), QStringLiteral("200"),
           QStringLiteral("0")});
    QWidget window;
    makeWindow(window);
    CFormState state;
    state.Initialize(kApp, kSection, &window);
    window.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(state.Save());
    EXPECT_EQ(stored(QStringLiteral("WindowState")).toString(), QStringLiteral("2"));
    // Width still reads the 300 stored before, so a maximised Save writes only WindowState and
    // leaves the normal placement as it was.
    EXPECT_EQ(stored(QStringLiteral("Width")).toString(), QStringLiteral("300"));

    // The next start puts back the normal placement, then maximises.
    QWidget next;
    makeWindow(next);
    CFormState nextState;
    nextState.Initialize(kApp, kSection, &next);
    EXPECT_TRUE(next.isMaximized());
    next.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(next.geometry(), QRect(10, 20, 300, 200));
}

TEST_F(FormState, MinimisedWindowStoresNothing)
{
    QWidget window;
    makeWindow(window);
    CFormState state;
    state.Initialize(kApp, kSection, &window);
    window.setWindowState(Qt::WindowMinimized);
    // Save still answers true, though neither the state nor the placement is written.
    EXPECT_TRUE(state.Save());
    EXPECT_FALSE(stored(QStringLiteral("WindowState")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("Top")).isValid());
}

TEST_F(FormState, UnusablePlacementFallsBackToTheBuiltInOne)
{
    // In order: zero width, zero height, negative width, a Left far off any screen, a Top far off,
    // and a width that is no number; each case writes all five values over the last.
    const QList<QStringList> cases = {
        {"10", "10", "0", "300", "0"},      {"10", "10", "300", "0", "0"},      {"10", "10", "-300", "200", "0"},
        {"10", "99999", "300", "200", "0"}, {"-5000", "10", "300", "200", "0"}, {"10", "10", "wide", "200", "0"},
    };
    for (const QStringList &values : cases) {
        store(values);
        QWidget window;
        makeWindow(window);
        CFormState state;
        state.Initialize(kApp, kSection, &window);
        EXPECT_EQ(window.geometry(), kBuiltIn) << values.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(FormState, StoredMinimisedOrUnknownStateOpensNormal)
{
    // 1 is Qt's minimised flag, 7 no single state and "x" no number; each opens normal at the
    // stored rect.
    for (const char *windowState : {"1", "7", "x"}) {
        store({QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("300"), QStringLiteral("200"),
               QLatin1String(windowState)});
        QWidget window;
        makeWindow(window);
        CFormState state;
        state.Initialize(kApp, kSection, &window);
        EXPECT_FALSE(window.isMinimized()) << windowState;
        EXPECT_FALSE(window.isMaximized()) << windowState;
        EXPECT_EQ(window.geometry(), QRect(10, 10, 300, 200)) << windowState;
    }
}

TEST_F(FormState, SaveNeedsBothNames)
{
    QWidget window;
    makeWindow(window);
    // One case lacks the application, the other the section; either way Save refuses, and the
    // application's key gets no WindowState.
    for (const auto &[app, section] : {std::pair{QString(), kSection}, std::pair{kApp, QString()}}) {
        CFormState state;
        state.Initialize(app, section, &window);
        EXPECT_FALSE(state.Save());
    }
    EXPECT_FALSE(stored(QStringLiteral("WindowState")).isValid());
}

} // namespace
