#include "support/FailingDisk.h"
#include "support/ProgramRun.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <utime.h>

namespace {

constexpr int kStepTimeoutMs = 20000;
// Every start is heard within this time: the greeting, or what is wrong and what to do.
constexpr qint64 kHeardWithinMicros = 2000000;

// How long a plain start on a clean data folder takes to be heard on this machine now, measured once.
// A machine loaded by other work (the whole suite in parallel) slows every start alike: a state is
// held to two seconds, or to twice a plain start where that is longer, which still tells a start
// held up by what it found from one that is merely slow.
qint64 plainStartMicros()
{
    static const qint64 measured = [] {
        ProgramRun plain(ProgramRun::Screen::Offscreen);
        if (!plain.start() || !plain.waitForSpoken(1, kStepTimeoutMs))
            return qint64(0);
        return plain.spoken().first().micros - plain.startedAt();
    }();
    return measured;
}

const QString kGreeting = QStringLiteral("Tolvaneへようこそ。");
const QString kLeftover = QStringLiteral(".bookmark.list.tolvane-save-AbC123");

// What a start-up finds in the data folder, prepared by `make` in the data folder `home` with a
// folder `outside` beside it; what is heard first (a regular expression), and whether the program
// then runs or ends.
struct StartState {
    const char *name;
    std::function<void(const QDir &home, const QDir &outside)> make;
    const char *heard;
    bool ends;
    // The data folder on a disk that fails from the start.
    std::optional<FailingDisk::Fault> fault;
    // The program's environment (a runtime folder missing, say).
    std::function<void(ProgramRun &run, const QDir &outside)> environment = {};
    // Once the start is heard: what another program does meanwhile, keys pressed (each answered), and
    // what must hold then of the data folder and of everything heard.
    std::function<void(const QDir &home)> meanwhile = {};
    const char *keys = "";
    std::function<void(const QDir &home, const QString &heard)> after = {};
};

void PrintTo(const StartState &state, std::ostream *os)
{
    *os << state.name;
}

constexpr bool kRuns = false;
constexpr bool kEnds = true;

void put(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the program's per-user key lies, from its data folder.
const QString kUserKey = QStringLiteral("../config/tolvane/tolvane.ini");

// A file's times moved on, as `touch` or a sync tool does, without a byte changed.
void touch(const QString &path)
{
    const timespec later[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
}

// Two category bookmarks, the first an emoji line that lost one byte of its second emoji.
const QByteArray kDamagedEmoji = "S," + QStringLiteral("🎌🩷🩷🎌").toUtf8().remove(5, 1) + ",\r\nT,x,\r\n";
const QByteArray kTwoBookmarks = QStringLiteral("RSS,みなと新聞,\r\nRSS,天気,\r\n").toUtf8();
constexpr int kFavourites = 2000;
// A feed of the user's, and the read marks of another whose file is there.
const QByteArray kHarbourFeed =
    QStringLiteral("[NewsSource]\r\nSourceName=みなと新聞\r\nRSS=http://127.0.0.1:9/feed.xml\r\n").toUtf8();
const QByteArray kWeatherMarks = QStringLiteral("あすは晴れ,2024/05/01 10:00\r\n").toUtf8();

// A lock as a copy of the program writes it, naming a process and a machine.
QByteArray lockRecord(const QByteArray &host, const QByteArray &machine)
{
    return "999999999\ntolvane\n" + host + '\n' + machine + '\n';
}

void setAge(const QString &path, qint64 seconds)
{
    const time_t when = time_t(QDateTime::currentSecsSinceEpoch() - seconds);
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

const QByteArray kOtherPc = lockRecord("other-pc", "0123456789abcdef0123456789abcdef");

// The locks this test's process holds in place of another copy (another computer's on a disk that
// passes locks on, another user's), until the state's run ends.
QList<int> heldLocks;

void holdLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    heldLocks.append(fd);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
}

// Another user's, as root may make it.
void giveAway(const QString &path)
{
    if (::chown(QFile::encodeName(path).constData(), 4242, 4242) != 0)
        GTEST_SKIP() << "files of another user need the right to make them (root)";
}

const StartState kStates[] = {
    {"EmptyLock", [](const QDir &home, const QDir &) { put(home.filePath(".tolvane.lock"), {}); },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt},
    {"LockOfNoLockBytes",
     [](const QDir &home, const QDir &) { put(home.filePath(".tolvane.lock"), QByteArray("\0\xff\xfe garbage", 12)); },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt},
    {"LockOfAProcessGoneFromThisMachine",
     [](const QDir &home, const QDir &) {
         put(home.filePath(".tolvane.lock"),
             lockRecord(QSysInfo::machineHostName().toUtf8(), QSysInfo::machineUniqueId()));
         ASSERT_TRUE(QFile::setPermissions(home.filePath(".tolvane.lock"), QFileDevice::ReadOwner));
     },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt},
    {"LockOfAProcessGoneInAReadOnlyFolder",
     [](const QDir &home, const QDir &) {
         // A folder that was set up before it turned read-only.
         const QDir shipped(QFileInfo(QStringLiteral(TOLVANE_PROGRAM)).dir().filePath(QStringLiteral("defaults")));
         QDirIterator it(shipped.path(), QDir::Files, QDirIterator::Subdirectories);
         while (it.hasNext()) {
             const QString from = it.next();
             QFile file(from);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             put(home.filePath(shipped.relativeFilePath(from)), file.readAll());
         }
         put(home.filePath(".tolvane.lock"),
             lockRecord(QSysInfo::machineHostName().toUtf8(), QSysInfo::machineUniqueId()));
     },
     "Tolvaneへようこそ。.*データフォルダ .+ に書き込めないため、設定やブックマークを保存できません。.*", kRuns,
     FailingDisk::Fault::ReadOnly},
    {"AnotherComputersFreshLock",
     [](const QDir &home, const QDir &) {
         put(home.filePath(".tolvane.lock"), kOtherPc);
         put(home.filePath(".tolvane.handover"), "/run/user/1000/tolvane.handover\n");
     },
     "データフォルダ .+ は、別のコンピュータ other-pc の Tolvane が使っているため、Tolvane を終了します。"
     "other-pc の Tolvane を終了してから、起動し直してください",
     kEnds, std::nullopt},
    {"AnotherComputersStaleLock",
     [](const QDir &home, const QDir &) {
         put(home.filePath(".tolvane.lock"), kOtherPc);
         setAge(home.filePath(".tolvane.lock"), 10 * 60);
     },
     "Tolvaneへようこそ。.*このデータフォルダは、別のコンピュータ other-pc の Tolvane が使っていましたが、"
     "しばらく使われていないため、引き継ぎました。.*",
     kRuns, std::nullopt},
    {"AnotherComputersLockHeldOnASharedDisk",
     [](const QDir &home, const QDir &) {
         // Held and renewed: the computer it names is using the folder.
         put(home.filePath(".tolvane.lock"), kOtherPc);
         holdLock(home.filePath(".tolvane.lock"));
     },
     "データフォルダ .+ は、別のコンピュータ other-pc の Tolvane が使っているため、Tolvane を終了します。"
     "other-pc の Tolvane を終了してから、起動し直してください",
     kEnds, std::nullopt},
    {"LockThatIsAFolder", [](const QDir &home, const QDir &) { ASSERT_TRUE(home.mkpath(".tolvane.lock/x")); },
     "データフォルダ .+ の .tolvane.lock を使えないため、Tolvane を終了します。.*\\.tolvane\\.lock を削除してから"
     "起動し直してください",
     kEnds, std::nullopt},
    {"LinksOutOfTheDataFolder",
     [](const QDir &home, const QDir &outside) {
         put(outside.filePath("folder/" + kLeftover), "the user's");
         ASSERT_TRUE(QFile::link(QStringLiteral("/usr"), home.filePath("backup")));
         ASSERT_TRUE(QFile::link(outside.filePath("folder"), home.filePath("linked")));
     },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt},
    {"FirstStartOnAFullDisk", [](const QDir &, const QDir &) {},
     "データフォルダ .+ のディスクに空きがないため、Tolvane のファイル .+をコピーできませんでした。"
     "Tolvane を終了します。不要なファイルを削除して空きを作ってから、起動し直してください",
     kEnds, FailingDisk::Fault::DiskFull},
    {"SettingsThatAreAFifo",
     [](const QDir &home, const QDir &) {
         QFile::remove(home.filePath("option.ini"));
         ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath("option.ini")).constData(), 0600), 0);
     },
     "Tolvaneへようこそ。.*設定を読み込めませんでした。option.ini "
     "を確かめて起動し直すまで、設定は今回だけ使い、保存しません.*",
     kRuns, std::nullopt},
    {"SettingsThatAreADanglingLink",
     [](const QDir &home, const QDir &outside) {
         QFile::remove(home.filePath("option.ini"));
         ASSERT_TRUE(QFile::link(outside.filePath("gone.ini"), home.filePath("option.ini")));
     },
     "Tolvaneへようこそ。.*設定を読み込めませんでした。.*", kRuns, std::nullopt},
    {"SettingsThatAreALoopingLink",
     [](const QDir &home, const QDir &) {
         QFile::remove(home.filePath("option.ini"));
         ASSERT_TRUE(QFile::link(home.filePath("option.ini"), home.filePath("option.ini")));
     },
     "Tolvaneへようこそ。.*設定を読み込めませんでした。.*", kRuns, std::nullopt},
    // The help file is read before a voice is chosen: its message is heard all the same. It is there,
    // though it cannot be read: it is not said to be missing.
    {"HelpThatIsADanglingLink",
     [](const QDir &home, const QDir &outside) {
         ASSERT_TRUE(QFile::link(outside.filePath("gone.txt"), home.filePath("help.txt")));
     },
     "ヘルプファイル\\(help\\.txt\\)を読み込めません", kEnds, std::nullopt},
    {"HelpThatLeadsToDevZero",
     [](const QDir &home, const QDir &) {
         ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), home.filePath("help.txt")));
     },
     "ヘルプファイル\\(help\\.txt\\)を読み込めません", kEnds, std::nullopt},
    {"BookmarksThatAreADanglingLink",
     [](const QDir &home, const QDir &outside) {
         ASSERT_TRUE(QFile::link(outside.filePath("gone.list"), home.filePath("bookmark.list")));
     },
     "Tolvaneへようこそ。.*カテゴリブックマークを読み込めませんでした。bookmark\\.list を確かめて起動し直すまで、"
     "保存しません.*",
     kRuns, std::nullopt},
    // QSettings opens the per-user key itself: what stands there is never waited on nor read without end.
    {"UserKeyThatIsAFifo",
     [](const QDir &home, const QDir &) {
         ASSERT_TRUE(QDir().mkpath(QFileInfo(home.filePath(kUserKey)).path()));
         ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(kUserKey)).constData(), 0600), 0);
     },
     "Tolvaneへようこそ。.*ユーザー設定を読み込めませんでした。.*tolvane\\.ini "
     "を確かめて起動し直すまで、保存しません.*",
     kRuns, std::nullopt},
    {"UserKeyThatLeadsToDevZero",
     [](const QDir &home, const QDir &) {
         ASSERT_TRUE(QDir().mkpath(QFileInfo(home.filePath(kUserKey)).path()));
         ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), home.filePath(kUserKey)));
     },
     "Tolvaneへようこそ。.*ユーザー設定を読み込めませんでした。.*", kRuns, std::nullopt},
    // A folder's name in another encoding than UTF-8, which QSettings would drop from the path it
    // reads and writes back: said, and the key left byte for byte as it was.
    {"UserKeyOfBytesNotUtf8",
     [](const QDir &home, const QDir &) { put(home.filePath(kUserKey), "[Favorites]\nPath=/home/you/Favoris\xE9\n"); },
     "Tolvaneへようこそ。.*ユーザー設定を読み込めませんでした。.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "",
     [](const QDir &home, const QString &) {
         EXPECT_EQ(contents(home.filePath(kUserKey)), QByteArray("[Favorites]\nPath=/home/you/Favoris\xE9\n"));
     }},
    // A link of the user's own to a file of theirs: a file beside it named like a save's leftover is theirs.
    {"ALinkOutOfTheFolderWithALeftoverNamedFileBesideItsTarget",
     [](const QDir &home, const QDir &outside) {
         put(outside.filePath("target.txt"), "the user's notes");
         put(outside.filePath(".target.txt.tolvane-save-AbC123"), "the user's");
         ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), home.filePath("notes")));
     },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt},
    // Read with a "?" where it broke; before the first save the file as it was is kept and said.
    {"ADamagedEmojiLine",
     [](const QDir &home, const QDir &) { put(home.filePath("bookmark.list"), kDamagedEmoji); },
     "Tolvaneへようこそ。.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "b Down KP_Add",
     [](const QDir &home, const QString &heard) {
         EXPECT_TRUE(heard.contains(QStringLiteral("1 S 🎌?🩷🎌"))) << heard.toStdString();
         EXPECT_TRUE(heard.contains(QStringLiteral("2番目に移動。カテゴリブックマークに読み込めない行があったため、"
                                                   "元のファイルを bookmark.list.元のまま として残しました")))
             << heard.toStdString();
         EXPECT_EQ(contents(home.filePath("bookmark.list.元のまま")), kDamagedEmoji);
     }},
    // Another program touches the list (its time, not a byte) before a move is saved: nothing to keep.
    {"AListTouchedButUnchangedWhileSaving",
     [](const QDir &home, const QDir &) { put(home.filePath("bookmark.list"), kTwoBookmarks); },
     "Tolvaneへようこそ。.*",
     kRuns,
     std::nullopt,
     {},
     [](const QDir &home) { touch(home.filePath("bookmark.list")); },
     "b Down KP_Add",
     [](const QDir &home, const QString &heard) {
         EXPECT_FALSE(heard.contains(QStringLiteral("書き換えられていた"))) << heard.toStdString();
         EXPECT_TRUE(heard.endsWith(QStringLiteral("2番目に移動"))) << heard.toStdString();
         EXPECT_FALSE(QFile::exists(home.filePath("bookmark.list.元のまま")));
         EXPECT_EQ(contents(home.filePath("bookmark.list")),
                   QStringLiteral("RSS,天気,\r\nRSS,みなと新聞,\r\n").toUtf8());
     }},
    // The web-page bookmarks filled from 2,000 favourites, saved once: the greeting is not held up.
    {"TwoThousandFavourites",
     [](const QDir &home, const QDir &outside) {
         for (int i = 1; i <= kFavourites; ++i)
             put(outside.filePath(QStringLiteral("favourites/site%1.url").arg(i)),
                 "[InternetShortcut]\r\n[DEFAULT]\r\nBASEURL=http://127.0.0.1:9/" + QByteArray::number(i) + "\r\n");
         put(home.filePath(kUserKey), "[Favorites]\nPath=" + QFile::encodeName(outside.filePath("favourites")) + '\n');
     },
     "Tolvaneへようこそ。.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "",
     [](const QDir &home, const QString &) {
         EXPECT_EQ(contents(home.filePath("bbookmark.list")).count("\r\n"), kFavourites);
     }},
    // Without a runtime folder, the temporary folder every user shares: another user's lock there,
    // under the old name or in a folder named as this user's, is no copy of this user's.
    {"ARuntimeLockOfAnotherUserWithoutXdgRuntimeDir",
     [](const QDir &, const QDir &outside) {
         const QString tmp = outside.filePath(QStringLiteral("tmp"));
         const QString folder = tmp + QStringLiteral("/tolvane-%1").arg(::getuid());
         const QByteArray record = lockRecord(QSysInfo::machineHostName().toUtf8(), QSysInfo::machineUniqueId());
         put(folder + QStringLiteral("/tolvane.lock"), record);
         put(tmp + QStringLiteral("/tolvane-%1.lock").arg(::getuid()), record);
         for (const QString &path : {folder, folder + QStringLiteral("/tolvane.lock"),
                                     tmp + QStringLiteral("/tolvane-%1.lock").arg(::getuid())}) {
             ASSERT_NO_FATAL_FAILURE(giveAway(path));
             if (::testing::Test::IsSkipped())
                 return;
         }
         holdLock(folder + QStringLiteral("/tolvane.lock"));
         holdLock(tmp + QStringLiteral("/tolvane-%1.lock").arg(::getuid()));
     },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt,
     [](ProgramRun &run, const QDir &outside) {
         run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), QString());
         run.setEnvironment(QStringLiteral("TMPDIR"), outside.filePath(QStringLiteral("tmp")));
     }},
    // This machine's own fresh record, written with CR LF and blanks (an editor, another system's
    // copy): no other computer's, and no copy holds it.
    {"ThisMachinesLockRecordWithCrLf",
     [](const QDir &home, const QDir &) {
         put(home.filePath(".tolvane.lock"), "999999999\r\ntolvane\r\n" + QSysInfo::machineHostName().toUtf8() +
                                                 " \r\n" + QSysInfo::machineUniqueId() + " \r\n");
     },
     "Tolvaneへようこそ。.*", kRuns, std::nullopt},
    // Another computer's fresh record without its machine line, naming it with blanks, a control
    // character and ten thousand letters: said by a short name, and the folder is left to it.
    {"AForeignLockRecordOfAnOddHostName",
     [](const QDir &home, const QDir &) {
         put(home.filePath(".tolvane.lock"), "999999999\ntolvane\n\x07 other pc\t" + QByteArray(10000, 'x') + '\n');
     },
     "データフォルダ .+ は、別のコンピュータ [A-Za-z0-9._-]{1,32} の Tolvane が使っているため、Tolvane "
     "を終了します。.*",
     kEnds, std::nullopt},
    // A favourites folder named by mistake, far larger than any: looked at only in part, and said.
    {"FavouritesNamedAsAFolderFarTooLarge",
     [](const QDir &home, const QDir &) { put(home.filePath(kUserKey), "[Favorites]\nPath=/usr\n"); },
     "Tolvaneへようこそ。.*お気に入りのフォルダ /usr はファイルが多すぎるため、途中までしか読み込みませんでした。.*",
     kRuns, std::nullopt},
    // A feed file that cannot be read for one start: said at start and in the feed source's category
    // list, naming the file, and its category's read marks are kept for when it is back.
    {"AFeedFileThatIsAFifo",
     [](const QDir &home, const QDir &) {
         put(home.filePath("param/ns_harbour.param4"), kHarbourFeed);
         ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath("param/ns_weather.param4")).constData(), 0600), 0);
         put(home.filePath("data/tarn4/天気.list"), kWeatherMarks);
     },
     "Tolvaneへようこそ。.*フィードの設定ファイル param/ns_weather\\.param4 を読み込めませんでした。.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "n Down Return Down",
     [](const QDir &home, const QString &heard) {
         EXPECT_TRUE(
             heard.contains(QStringLiteral("カテゴリメニューです、フィードの設定ファイル param/ns_weather.param4 "
                                           "を読み込めませんでした。ファイルを確かめてから、ニュースソースを読み込み直"
                                           "してください\n")) &&
             heard.endsWith(QStringLiteral("\n1 みなと新聞")))
             << heard.toStdString();
         EXPECT_EQ(contents(home.filePath("data/tarn4/天気.list")), kWeatherMarks);
     }},
    // A font's name of 400,000 characters (1.2 MB), which the fonts would take minutes over: said, and
    // the built-in font used.
    {"AFontNameOfAMillionBytes",
     [](const QDir &home, const QDir &) {
         put(home.filePath("option.ini"),
             (QStringLiteral(
                  ";10;5;5;1;10;5;5;1;1;0;0;0;0;1;1;2;1;0;0;1;11;1;2;0;0;0;0;;0;1;0;1;0;0;2;1;1;1;1;1;0;0;1;") +
              QString(400000, u'あ'))
                 .toUtf8());
     },
     "Tolvaneへようこそ。.*option\\.ini に長すぎる値があったため、その設定は最初の値に戻して使います.*", kRuns,
     std::nullopt},
    // A scrapbook a Windows editor saved as "Unicode" (UTF-16 after its BOM): its scraps are listed.
    {"AScrapbookInUtf16",
     [](const QDir &home, const QDir &) {
         put(home.filePath("scrapbook.list"),
             "\xFF\xFE" +
                 QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral(
                     "港湾新報,港,記事一,本文一\r\n港湾新報,港,記事二,本文二\r\n港湾新報,港,記事三,本文三\r\n")));
     },
     "Tolvaneへようこそ。.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "Down Down Down Down Return Down Down Down",
     [](const QDir &, const QString &heard) {
         for (const char *scrap : {"記事一", "記事二", "記事三"})
             EXPECT_TRUE(heard.contains(QString::fromUtf8(scrap))) << heard.toStdString();
     }},
    // A scrapbook grown past what the program reads: said at start, and said again when opened, never
    // opened as an empty one.
    {"AScrapbookPastItsReadBound",
     [](const QDir &home, const QDir &) {
         QFile file(home.filePath("scrapbook.list"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         ASSERT_TRUE(file.resize(qint64(300) * 1024 * 1024));
     },
     "Tolvaneへようこそ。.*スクラップブックを読み込めませんでした。scrapbook\\.list "
     "を確かめて起動し直すまで、保存しません.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "Down Down Down Down Return",
     [](const QDir &home, const QString &heard) {
         EXPECT_TRUE(heard.endsWith(QStringLiteral(
             "スクラップブックを読み込めませんでした。scrapbook.list を確かめて起動し直すまで、保存しません")))
             << heard.toStdString();
         EXPECT_EQ(QFileInfo(home.filePath("scrapbook.list")).size(), qint64(300) * 1024 * 1024);
     }},
    // A per-user key of 300,000 values, which no key of the program's holds: said and left as it is,
    // and the start is not held up reading it.
    {"AUserKeyOfAHundredThousandsOfValues",
     [](const QDir &home, const QDir &) {
         QByteArray key = "[Speech]\n";
         for (int i = 0; i < 300000; ++i)
             key += "k" + QByteArray::number(i) + "=v\n";
         put(home.filePath(kUserKey), key);
     },
     "Tolvaneへようこそ。.*ユーザー設定を読み込めませんでした。.*tolvane\\.ini "
     "を確かめて起動し直すまで、保存しません.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "",
     [](const QDir &home, const QString &) { EXPECT_EQ(contents(home.filePath(kUserKey)).count('\n'), 300001); }},
    // The per-user key as Notepad saves it, with a BOM: read (the favourites are imported) and written
    // (the voices offered are recorded).
    {"AUserKeyWithABom",
     [](const QDir &home, const QDir &outside) {
         put(outside.filePath("favourites/site.url"),
             "[InternetShortcut]\r\n[DEFAULT]\r\nBASEURL=http://127.0.0.1:9/site\r\n");
         put(home.filePath(kUserKey),
             "\xEF\xBB\xBF[Favorites]\r\nPath=" + QFile::encodeName(outside.filePath("favourites")) + "\r\n");
     },
     "Tolvaneへようこそ。.*",
     kRuns,
     std::nullopt,
     {},
     {},
     "",
     [](const QDir &home, const QString &heard) {
         EXPECT_FALSE(heard.contains(QStringLiteral("ユーザー設定"))) << heard.toStdString();
         EXPECT_EQ(contents(home.filePath("bbookmark.list")).count("\r\n"), 1);
         EXPECT_TRUE(contents(home.filePath(kUserKey)).contains("[Speech]"));
     }},
    // A temporary folder that cannot be used (TMPDIR names a file): the per-user key is not taken for an
    // empty one. That is said, the favourites are not imported from nothing, and the key is left alone.
    {"ATemporaryFolderThatCannotBeUsed",
     [](const QDir &home, const QDir &outside) {
         put(outside.filePath("favourites/site.url"),
             "[InternetShortcut]\r\n[DEFAULT]\r\nBASEURL=http://127.0.0.1:9/site\r\n");
         put(home.filePath(kUserKey), "[Favorites]\nPath=" + QFile::encodeName(outside.filePath("favourites")) + '\n');
         put(outside.filePath("tmp-file"), "not a folder");
     },
     "Tolvaneへようこそ。.*一時フォルダ .+tmp-file を使えないため、ユーザー設定 .+tolvane\\.ini "
     "を読み書きできません。.*",
     kRuns,
     std::nullopt,
     [](ProgramRun &run, const QDir &outside) {
         run.setEnvironment(QStringLiteral("TMPDIR"), outside.filePath("tmp-file"));
     },
     {},
     "",
     [](const QDir &home, const QString &) {
         EXPECT_FALSE(QFileInfo::exists(home.filePath("bbookmark.list")));
         EXPECT_FALSE(contents(home.filePath(kUserKey)).contains("[Speech]"));
     }},
};

// The program started on each state its data folder may be left in by a crash, a full disk, a
// backup or a sync tool: the start is heard within two seconds, and nothing outside the data folder
// changes.
class StartupStates : public ::testing::TestWithParam<StartState>
{
protected:
    StartupStates() : run(ProgramRun::Screen::Offscreen) {}
    ~StartupStates() override
    {
        for (const int fd : std::exchange(heldLocks, {}))
            ::close(fd);
    }

    QMap<QString, QByteArray> outsideFiles() const { return FailingDisk::filesIn(outside.path(), {}); }

    ProgramRun run;
    QTemporaryDir outside;
};

TEST_P(StartupStates, IsHeardWithinTwoSecondsAndTouchesNothingOutside)
{
    const StartState &state = GetParam();
    const QDir home(run.homePath());
    ASSERT_TRUE(home.mkpath(QStringLiteral(".")));
    std::unique_ptr<FailingDisk> disk;
    if (state.fault) {
        disk = std::make_unique<FailingDisk>(*state.fault, home.path());
        if (!disk->skipReason().isEmpty())
            GTEST_SKIP() << disk->skipReason().toStdString();
    }
    // A stored voice: the greeting comes first, with no first-run wizard (but on the full disk,
    // which is the first start itself).
    if (state.fault == FailingDisk::Fault::DiskFull)
        run.asNewUser();
    else
        ASSERT_TRUE(run.writeHomeFile(QStringLiteral("option.ini"), ";10;5;5;1"));
    ASSERT_NO_FATAL_FAILURE(state.make(home, QDir(outside.path())));
    if (IsSkipped())
        return;
    if (state.environment)
        state.environment(run, QDir(outside.path()));
    if (disk) {
        ASSERT_TRUE(disk->fail());
    }
    const QMap<QString, QByteArray> before = outsideFiles();
    const auto lockState = [&] {
        const QString lock = home.filePath(QStringLiteral(".tolvane.lock"));
        QFile file(lock);
        return std::make_pair(QFileInfo(lock).isDir(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    };
    const auto lockBefore = lockState();
    const QFileInfo settings(home.filePath(QStringLiteral("option.ini")));
    const bool settingsAreAFile = settings.isFile() && !settings.isSymLink();
    // The settings are there, as what they are: the run must not write a voice into them.
    if (!settingsAreAFile)
        run.asNewUser();

    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    const ProgramRun::Spoken first = run.spoken().first();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(state.heard)))
                    .match(first.text)
                    .hasMatch())
        << first.text.toStdString();
    EXPECT_LT(first.micros - run.startedAt(), qMax(kHeardWithinMicros, 2 * plainStartMicros()))
        << first.text.toStdString() << "\na plain start is heard after " << plainStartMicros() << " µs";

    if (state.meanwhile) {
        ASSERT_NO_FATAL_FAILURE(state.meanwhile(home));
    }
    for (const QString &key : QString::fromUtf8(state.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype heard = run.spoken().size();
        ASSERT_TRUE(run.pressKey(key));
        ASSERT_TRUE(run.waitForSpoken(int(heard) + 1, kStepTimeoutMs)) << run.report().toStdString();
    }
    if (state.after)
        state.after(home, run.spokenTexts().join(QLatin1Char('\n')));

    // A message that ends the program closes with Enter; a running program ends with Q.
    ASSERT_TRUE(run.pressKey(state.ends ? QStringLiteral("Return") : QStringLiteral("q")));
    ASSERT_TRUE(run.waitForExit(kStepTimeoutMs)) << run.report().toStdString();
    EXPECT_EQ(run.exitCode() != 0, state.ends) << run.report().toStdString();
    EXPECT_EQ(outsideFiles(), before);
    // A lock this copy could not take is left as it was.
    if (state.ends) {
        EXPECT_EQ(lockState(), lockBefore);
    }
    // What is not a readable file stays as it was, and is not mistaken for a first start.
    if (!settingsAreAFile && state.fault != FailingDisk::Fault::DiskFull) {
        const QFileInfo after(home.filePath(QStringLiteral("option.ini")));
        EXPECT_FALSE(after.isFile() && !after.isSymLink());
    }
    if (disk)
        disk->heal();
}

INSTANTIATE_TEST_SUITE_P(States, StartupStates, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StartState> &info) { return std::string(info.param.name); });

} // namespace
