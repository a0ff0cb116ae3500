#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The program's own folders: everything that is built into the program and its plug-ins, and the
// files it ships.
const QStringList kProgramFolders{"core",    "dialogs", "frame",  "menu",    "native", "platform",
                                  "plugins", "sources", "speech", "webtext", "data"};

QString sourceRoot()
{
    return QDir(QStringLiteral(TOLVANE_DATA "/..")).absolutePath();
}

// Every text file of the program's folders, by its path below the top of the repository.
QMap<QString, QString> programFiles()
{
    QMap<QString, QString> files;
    const QDir root(sourceRoot());
    for (const QString &folder : kProgramFolders) {
        QDirIterator it(root.filePath(folder), {"*.cpp", "*.h", "*.txt", "*.param", "*.param2", "*.param3"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(root.relativeFilePath(path), QString::fromUtf8(file.readAll()));
        }
    }
    return files;
}

QStringList filesHolding(const QMap<QString, QString> &files, const QRegularExpression &pattern)
{
    QStringList found;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (pattern.match(it.value()).hasMatch())
            found << it.key();
    }
    return found;
}

// Nothing the program runs is a stand-in any more: no dialog that cancels itself, no command that
// answers that it is not there yet, no empty voice-menu operation, no default colour object, and the
// screen-reader mode speaks beside Orca before it falls back to the clipboard.
TEST(NoStandIn, IsLeftInTheProgram)
{
    const QMap<QString, QString> files = programFiles();
    ASSERT_GT(files.size(), 100) << "the sources were not found below " << sourceRoot().toStdString();

    struct Case {
        const char *what;
        QRegularExpression pattern;
    };
    const Case cases[] = {
        {"dialogs that cancel themselves (tests only)", QRegularExpression(QStringLiteral("CancelledDialogs"))},
        {"a command answering that it is not there yet", QRegularExpression(QStringLiteral("まだ対応していません"))},
        {"the default colour object", QRegularExpression(QStringLiteral("DefaultAppColor"))},
        {"an empty voice-menu operation",
         QRegularExpression(QStringLiteral(R"(VoiceMenu::(?!VoiceMenu\b)\w+\([^)]*\)[^{;]*\{\s*\})"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filesHolding(files, c.pattern), QStringList()) << c.what;

    EXPECT_FALSE(QFileInfo::exists(QDir(sourceRoot()).filePath(QStringLiteral("menu/VoiceMenuCommands.cpp"))));
    const QRegularExpression outputs(
        QStringLiteral(R"(kScreenReaderOutputs\[\]\s*=\s*\{\s*toOrca\s*,\s*toClipboard\s*\})"));
    EXPECT_TRUE(outputs.match(files.value(QStringLiteral("speech/SpeakRoutine.cpp"))).hasMatch())
        << "screen-reader mode must try Orca first, then the clipboard";
}

} // namespace
