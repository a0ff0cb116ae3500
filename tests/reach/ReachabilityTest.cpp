/*
 * Reads the trace files that the scenario runs leave in one folder and merges their lines into a
 * single set. Each test then checks one kind of line against a fixed list: every menu number,
 * every row of the key table, every dialog and every kind of article source. The traces are read
 * once for the suite, and every test stops early when no trace file could be opened.
 */
#include "core/VirtualKey.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// What the scenario runs noted, each kind of line as a set: "menu 64", "key Ctrl+83", ...
struct Reached {
    // Duplicate lines from several runs collapse into one entry.
    QSet<QString> lines;
    // Counts the trace files that were opened, including empty ones.
    int runs = 0;

    bool has(const QString &line) const { return lines.contains(line); }
    // Scans every line, because the set can only answer exact matches.
    bool hasPrefix(const QString &prefix) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                return true;
        }
        return false;
    }
};

// Files that cannot be opened are skipped and are not counted in runs.
Reached readTraces()
{
    Reached reached;
    const QDir folder(QStringLiteral(TOLVANE_SCENARIO_TRACES));
    for (const QString &name : folder.entryList({QStringLiteral("*.trace")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++reached.runs;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            reached.lines.insert(line);
    }
    return reached;
}

// For example, key(83, "Ctrl+") gives "key Ctrl+83", and with no modifiers key(74) gives "key 74".
QString key(qint32 code, const char *mods = "")
{
    return QStringLiteral("key ") + QLatin1String(mods) + QString::number(code);
}

// One row of the key table: reached when any of its keys (with the modifiers the row names) acted.
struct KeyRow {
    const char *what;
    // Each line is built by key(), which the whole line must match exactly.
    QStringList keys;
};

// The letter keys are given by their character codes, so 'J' is 74. The digit rows take Key0 + d
// and Numpad0 + d, which treats the ten digit codes as consecutive.
QList<KeyRow> keyTable()
{
    namespace V = VirtualKey;
    const qint32 J = 'J', K = 'K', L = 'L', H = 'H', G = 'G';
    QStringList mainDigits, keypadDigits;
    for (qint32 d = 0; d <= 9; ++d) {
        mainDigits << key(V::Key0 + d);
        keypadDigits << key(V::Numpad0 + d);
    }
    return {
        {"Down or J", {key(V::Down), key(J)}},
        {"Shift+Down or J", {key(V::Down, "Shift+"), key(J, "Shift+")}},
        {"Ctrl+Down or J", {key(V::Down, "Ctrl+"), key(J, "Ctrl+")}},
        {"Ctrl+Shift+Down or J", {key(V::Down, "Ctrl+Shift+"), key(J, "Ctrl+Shift+")}},
        {"Up or K", {key(V::Up), key(K)}},
        {"Shift+Up or K", {key(V::Up, "Shift+"), key(K, "Shift+")}},
        {"Ctrl+Up or K", {key(V::Up, "Ctrl+"), key(K, "Ctrl+")}},
        {"Ctrl+Shift+Up or K", {key(V::Up, "Ctrl+Shift+"), key(K, "Ctrl+Shift+")}},
        {"full stop", {key(V::OemPeriod)}},
        {"comma", {key(V::OemComma)}},
        {"Enter", {key(V::Return)}},
        // Two presses of the same key within the click interval, by the main window's press codes.
        {"Enter twice", {QStringLiteral("key double 5")}},
        {"Esc twice", {QStringLiteral("key double 6")}},
        {"Right or L", {key(V::Right), key(L)}},
        {"Left or H", {key(V::Left), key(H)}},
        {"Esc", {key(V::Escape)}},
        {"F1", {key(V::F1)}},
        {"a digit on the main keyboard", mainDigits},
        {"a digit on the keypad", keypadDigits},
        {"Home or G", {key(V::Home), key(G)}},
        {"End or Shift+G", {key(V::End), key(G, "Shift+")}},
        {"Tab", {key(V::Tab)}},
        {"Shift+Tab", {key(V::Tab, "Shift+")}},
        {"Space", {key(V::Space)}},
        {"Shift+Space", {key(V::Space, "Shift+")}},
        {"A", {key('A')}},
        {"Ctrl+A", {key('A', "Ctrl+")}},
        {"B", {key('B')}},
        {"Ctrl+B", {key('B', "Ctrl+")}},
        {"Ctrl+C", {key('C', "Ctrl+")}},
        {"D", {key('D')}},
        {"E", {key('E')}},
        {"M", {key('M')}},
        {"N", {key('N')}},
        {"O", {key('O')}},
        {"Y", {key('Y')}},
        {"Z", {key('Z')}},
        {"F or /", {key('F'), key(V::Oem2), key('F', "Ctrl+"), key(V::Oem2, "Ctrl+")}},
        {"I", {key('I')}},
        {"Ctrl+I", {key('I', "Ctrl+")}},
        {"V", {key('V')}},
        {"S", {key('S')}},
        {"P", {key('P')}},
        {"Ctrl+S", {key('S', "Ctrl+")}},
        {"Q", {key('Q')}},
        {"Ctrl+Shift+Q", {key('Q', "Ctrl+Shift+")}},
        {"R", {key('R')}},
        {"Ctrl+R", {key('R', "Ctrl+")}},
        {"U", {key('U')}},
        {"Ctrl+U", {key('U', "Ctrl+")}},
        {"keypad +", {key(V::Add)}},
        {"keypad -", {key(V::Subtract)}},
        {"Shift+keypad +", {key(V::Add, "Shift+")}},
        {"Shift+keypad -", {key(V::Subtract, "Shift+")}},
        {"Ctrl+keypad +", {key(V::Add, "Ctrl+")}},
        {"Ctrl+keypad -", {key(V::Subtract, "Ctrl+")}},
    };
}

class Reachability : public ::testing::Test
{
protected:
    // Runs once, before any test of the suite, so the folder is read only once.
    static void SetUpTestSuite() { s_reached = readTraces(); }
    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, so an empty trace folder shows up as
        // this message in every test, not as a list of misses.
        ASSERT_GT(s_reached.runs, 0) << "no scenario run left a trace in " << TOLVANE_SCENARIO_TRACES;
    }
    static Reached s_reached;
};

// Static members need one definition outside the class.
Reached Reachability::s_reached;

// Taken together, the scenario runs enter every menu there is to enter: all but the numbers that only
// name an item acting at once (7 exit, 20 proxy, 23 home page, 47 colour dialog) and the two menus no
// operation enters (63, 69).
TEST_F(Reachability, EveryMenuIsEntered)
{
    // These numbers are skipped by the loop below, which covers menus 0 to 69.
    const QSet<int> neverEntered{7, 20, 23, 47, 63, 69};
    QStringList missed;
    for (int menu = 0; menu < 70; ++menu) {
        if (!neverEntered.contains(menu) && !s_reached.has(QStringLiteral("menu %1").arg(menu)))
            missed << QString::number(menu);
    }
    EXPECT_TRUE(missed.isEmpty()) << "menus no scenario entered: " << missed.join(QStringLiteral(", ")).toStdString();
}

TEST_F(Reachability, EveryKeyOfTheKeyTableActed)
{
    QStringList missed;
    for (const KeyRow &row : keyTable()) {
        // A row counts as acted when any one of its key lines appears.
        const bool acted =
            std::any_of(row.keys.cbegin(), row.keys.cend(), [](const QString &line) { return s_reached.has(line); });
        if (!acted)
            missed << QString::fromUtf8(row.what);
    }
    EXPECT_TRUE(missed.isEmpty()) << "keys no scenario pressed: " << missed.join(QStringLiteral(", ")).toStdString();
}

TEST_F(Reachability, EveryDialogIsOpened)
{
    // Each entry is matched as a prefix, so a trace line that carries more after the class name or
    // title still counts. The LineEditDlg entries are told apart by their titles.
    const QStringList dialogs{
        "dialog InitialWizard",
        "dialog FirstMessage",
        "dialog FindDlg",
        "dialog EditModeViewer",
        "dialog ColorSelect",
        "dialog RssConfigDlg",
        "dialog LineEditDlg URL入力ダイアログ",
        "dialog LineEditDlg Google検索ダイアログ",
        "dialog LineEditDlg プロキシ設定ダイアログ",
        "dialog LineEditDlg RSS登録ダイアログ",
    };
    QStringList missed;
    for (const QString &dialog : dialogs) {
        if (!s_reached.hasPrefix(dialog))
            missed << dialog.mid(7);
    }
    EXPECT_TRUE(missed.isEmpty()) << "dialogs no scenario opened: " << missed.join(QStringLiteral(", ")).toStdString();
}

// An article read from every kind of source: the feeds, the three kinds of rule-file site (each by its
// rule file's extension) and the announcements.
TEST_F(Reachability, AnArticleIsReadFromEveryKindOfSource)
{
    const struct {
        const char *kind;
        const char *pattern;
    } kinds[] = {
        {"feed", R"(article ns_tarn4\.so)"},
        {"site rule file (.param)", R"(article .+\.param)"},
        {"category-list rule file (.param2)", R"(article .+\.param2)"},
        {"inline-article rule file (.param3)", R"(article .+\.param3)"},
        {"announcements", R"(article ns_wick\.so)"},
    };
    QStringList missed;
    for (const auto &k : kinds) {
        // Anchoring makes the whole line match, so "article x.param2" does not match the .param
        // pattern, because nothing may follow "param".
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(k.pattern)));
        const bool read = std::any_of(s_reached.lines.cbegin(), s_reached.lines.cend(),
                                      [&](const QString &line) { return pattern.match(line).hasMatch(); });
        if (!read)
            missed << QString::fromUtf8(k.kind);
    }
    EXPECT_TRUE(missed.isEmpty()) << "sources no scenario read an article from: "
                                  << missed.join(QStringLiteral(", ")).toStdString();
}

} // namespace
