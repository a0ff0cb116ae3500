#include "sources/BookmarkList.h"
#include "core/GlobalState.h"
#include "platform/AnsiCodec.h"
#include "platform/FileDoor.h"
#include "platform/KeptCopy.h"
#include "platform/TextFile.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QStringList abcdef()
{
    return {"A", "B", "C", "D", "E", "F"};
}

BookmarkList listOf(const QStringList &names)
{
    BookmarkList list;
    list.InitInstance(QString(), 1);
    for (const QString &name : names)
        list.Add({name});
    return list;
}

QStringList fieldsOf(const BookmarkList &list)
{
    QStringList out;
    for (int i = 1; i <= list.Get_Num(); ++i)
        out.append(list.Get_Param(i, 1));
    return out;
}

TEST(BookmarkList, FieldsSurviveSaveAndLoad)
{
    TempDataFolder dir;
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(QStringLiteral("scrapbook.list"), 4));
    const QStringList record{"ソース", "a,b", "literal &com; and &ret;", "line1\r\nline2\nlf\rcr"};
    ASSERT_TRUE(list.Add(record));
    EXPECT_EQ(dir.readFile(QStringLiteral("scrapbook.list")),
              QStringLiteral("ソース,a&com;b,literal &com; and &ret;,line1&ret;line2\nlf&ret;cr\r\n").toUtf8());

    BookmarkList again;
    ASSERT_TRUE(again.InitInstance(QStringLiteral("scrapbook.list"), 4));
    ASSERT_EQ(again.Get_Num(), 1);
    // The escapes are not themselves escaped, so literal marks come back as what they stand for;
    // a lone CR comes back as a line break instead of splitting the record.
    EXPECT_EQ(again.Get_Params(1), (QStringList{"ソース", "a,b", "literal , and \r\n", "line1\r\nline2\nlf\r\ncr"}));
}

TEST(BookmarkList, LoadKeepsOnlyLinesWithTheRightFieldCount)
{
    TempDataFolder dir;
    // Shift_JIS files from older versions still read; a lone CR ends a line, a lone LF does not.
    dir.writeFile(QStringLiteral("marks.list"),
                  QByteArray("no comma\r\nword,\r\nx,y,z\r\n\r\n\x93\xFA,t\rlf\nin,field\r\nlast,line"));
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(QStringLiteral("marks.list"), 2));
    ASSERT_EQ(list.Get_Num(), 4);
    EXPECT_EQ(list.Get_Params(1), (QStringList{"word", ""}));
    EXPECT_EQ(list.Get_Params(2), (QStringList{"日", "t"}));
    EXPECT_EQ(list.Get_Params(3), (QStringList{"lf\nin", "field"}));
    EXPECT_EQ(list.Get_Params(4), (QStringList{"last", "line"}));
    EXPECT_FALSE(list.InitInstance(QStringLiteral("marks.list"), 0));
    EXPECT_EQ(list.Get_Num(), 4);
}

TEST(BookmarkList, EmptyLinesAreNoRecordsWhateverTheFieldCount)
{
    const struct {
        qint16 fields;
        QByteArray file;
        QList<QStringList> records;
    } cases[] = {
        {1, "a\r\n\r\nb\r\n", {{"a"}, {"b"}}},
        {1, "\r\n\r\n", {}},
        {1, "\ra\r\r\n", {{"a"}}},
        // A line of one blank is text, not an empty line.
        {1, " \r\n", {{" "}}},
        {2, "a,1\r\n\r\nb,2\r\n", {{"a", "1"}, {"b", "2"}}},
        {3, "\r\na,,\r\n\r\n", {{"a", "", ""}}},
    };
    for (const auto &c : cases) {
        TempDataFolder dir;
        dir.writeFile(QStringLiteral("one.list"), c.file);
        BookmarkList list;
        ASSERT_TRUE(list.InitInstance(QStringLiteral("one.list"), c.fields));
        QList<QStringList> records;
        for (int i = 1; i <= list.Get_Num(); ++i)
            records.append(list.Get_Params(i));
        EXPECT_EQ(records, c.records) << c.fields << " " << c.file.toStdString();
    }
}

TEST(BookmarkList, AddFindAndUpdate)
{
    TempDataFolder dir;
    BookmarkList list;
    list.InitInstance(QStringLiteral("bookmark.list"), 3);
    EXPECT_TRUE(list.Add({"S", "C", ""}));
    EXPECT_FALSE(list.Add({"S", "C", ""}));
    EXPECT_TRUE(list.Add({"S", "C", ""}, false, true));
    EXPECT_FALSE(list.Add({"S", "C"}));
    EXPECT_EQ(list.Get_Num(), 2);

    EXPECT_TRUE(list.Add({"S", "D", "x"}));
    EXPECT_EQ(list.Exist({"S", "D", "other"}, 2), 3);
    EXPECT_EQ(list.Exist({"S", "D", "other"}, 0), 0);
    EXPECT_EQ(list.Exist({"S", "D"}, 2), 0);
    EXPECT_TRUE(list.Exist2(QStringLiteral("S")));
    EXPECT_FALSE(list.Exist2(QStringLiteral("s")));

    EXPECT_EQ(list.Get_Items(), (QStringList{"S C", "S C", "S D x"}));
    EXPECT_EQ(list.Get_Items(1), (QStringList{"S", "S", "S"}));

    EXPECT_TRUE(list.Update(1, {"T", "", "z"}));
    EXPECT_FALSE(list.Update(4, {"T", "", "z"}));
    EXPECT_EQ(list.Get_Items().first(), QStringLiteral("T z"));
    EXPECT_EQ(list.Get_Param(1, 4), QString());
    EXPECT_EQ(list.Get_Param(0, 1), QString());
    EXPECT_TRUE(list.Get_Params(9).isEmpty());

    BookmarkList reloaded;
    reloaded.InitInstance(QStringLiteral("bookmark.list"), 3);
    EXPECT_EQ(reloaded.Get_Items(), list.Get_Items());
}

TEST(BookmarkList, MoveAndRemove)
{
    BookmarkList down = listOf(abcdef());
    down.Move(2, 5);
    EXPECT_EQ(fieldsOf(down), (QStringList{"A", "C", "D", "E", "B", "F"}));
    BookmarkList up = listOf(abcdef());
    up.Move(5, 2);
    EXPECT_EQ(fieldsOf(up), (QStringList{"A", "E", "B", "C", "D", "F"}));
    up.Move(0, 2);
    up.Move(2, 7);
    EXPECT_EQ(fieldsOf(up), (QStringList{"A", "E", "B", "C", "D", "F"}));
    up.Remove(1);
    up.Remove(9);
    EXPECT_EQ(fieldsOf(up), (QStringList{"E", "B", "C", "D", "F"}));
}

TEST(BookmarkList, SavesEmptyFilesAndKeepsTheOldOneWhenAWriteFails)
{
    TempDataFolder dir;
    BookmarkList list;
    list.InitInstance(QStringLiteral("nbookmark.list"), 2);
    list.Add({"one", ""});
    list.Add({"two", ""});
    const QByteArray saved = dir.readFile(QStringLiteral("nbookmark.list"));

    TextFile::failWritesForTesting(true);
    list.Remove(1);
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(list.Get_Num(), 1);
    EXPECT_EQ(dir.readFile(QStringLiteral("nbookmark.list")), saved);

    list.Clear();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("nbookmark.list"))));
    EXPECT_TRUE(dir.readFile(QStringLiteral("nbookmark.list")).isEmpty());
}

TEST(BookmarkList, MemoryListNeverTouchesTheDisk)
{
    TempDataFolder dir;
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(QString(), 2));
    list.Add({"a", "b"});
    list.Save();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The lists the program keeps, by file, field count and the name said of them.
struct KeptList {
    const char *path;
    qint16 fields;
    const char *name;
};
const KeptList kKeptLists[] = {
    {"bookmark.list", 3, "カテゴリブックマーク"},        {"nbookmark.list", 2, "ニュースソースブックマーク"},
    {"scrapbook.list", 4, "スクラップブック"},           {"bbookmark.list", 2, "Webページブックマーク"},
    {"data/tarn4/国内.list", 2, "「国内」の既読の記録"},
};

QStringList recordOf(const QString &first, qint16 fields)
{
    QStringList record{first};
    for (int j = 2; j <= fields; ++j)
        record << QStringLiteral("欄%1").arg(j);
    return record;
}

QByteArray utf8Line(const QStringList &record)
{
    return record.join(QLatin1Char(',')).toUtf8();
}

QByteArray utf16(QStringConverter::Encoding encoding, const QByteArray &utf8)
{
    return QStringEncoder(encoding, QStringConverter::Flag::Stateless)(QString::fromUtf8(utf8));
}

QByteArray sjisLine(const QStringList &record)
{
    return AnsiCodec::toAnsi(record.join(QLatin1Char(',')));
}

// A file from elsewhere (another editor, an older version, a merge of two, a disk that fails), for
// every list the program keeps: what is listed, and what the next save writes. No record is lost and
// no other record changes; a file the load could not take whole is kept as it was, and a file that
// cannot be read is never written. What is said of it goes out under the list's name.
TEST(BookmarkList, WhatAFileFromElsewhereHoldsIsKeptByTheNextSave)
{
    struct Case {
        const char *what;
        std::function<QByteArray(qint16)> bytes;
        std::function<QList<QStringList>(qint16)> listed;
        bool keptAsItWas;
    };
    const auto r = [](const char *first, qint16 n) { return recordOf(QString::fromUtf8(first), n); };
    const auto three = [&](qint16 n) { return QList<QStringList>{r("一", n), r("二", n), r("三", n)}; };
    const auto ascii = [](const char *first, qint16 n) {
        QByteArray line = first;
        for (int j = 2; j <= n; ++j)
            line += ",x" + QByteArray::number(j);
        return line;
    };
    const Case cases[] = {
        {"CR LF, UTF-8",
         [&](qint16 n) {
             return utf8Line(r("一", n)) + "\r\n" + utf8Line(r("二", n)) + "\r\n" + utf8Line(r("三", n)) + "\r\n";
         },
         three, false},
        {"LF, UTF-8",
         [&](qint16 n) {
             return utf8Line(r("一", n)) + "\n" + utf8Line(r("二", n)) + "\n" + utf8Line(r("三", n)) + "\n";
         },
         three, false},
        {"CR, UTF-8",
         [&](qint16 n) { return utf8Line(r("一", n)) + "\r" + utf8Line(r("二", n)) + "\r" + utf8Line(r("三", n)); },
         three, false},
        {"CR LF, Shift_JIS",
         [&](qint16 n) {
             return sjisLine(r("一", n)) + "\r\n" + sjisLine(r("二", n)) + "\r\n" + sjisLine(r("三", n)) + "\r\n";
         },
         three, false},
        // A Shift_JIS line among UTF-8 ones may as well be a UTF-8 line damaged into clean Shift_JIS.
        {"mixed by line, LF",
         [&](qint16 n) {
             return utf8Line(r("一", n)) + "\n" + sjisLine(r("二", n)) + "\n" + utf8Line(r("三", n)) + "\n";
         },
         three, true},
        {"mixed by line, CR LF and LF",
         [&](qint16 n) {
             return sjisLine(r("一", n)) + "\r\n" + utf8Line(r("二", n)) + "\n" + utf8Line(r("三", n)) + "\r\n";
         },
         three, true},
        // As a Windows editor saves "Unicode": UTF-16 after its BOM, read as it says and written as UTF-8.
        {"UTF-16 LE with its BOM",
         [&](qint16 n) {
             return "\xFF\xFE" + utf16(QStringConverter::Utf16LE, utf8Line(r("一", n)) + "\r\n" + utf8Line(r("二", n)) +
                                                                      "\r\n" + utf8Line(r("三", n)) + "\r\n");
         },
         three, false},
        {"UTF-16 BE with its BOM, LF",
         [&](qint16 n) {
             return "\xFE\xFF" + utf16(QStringConverter::Utf16BE, utf8Line(r("一", n)) + "\n" + utf8Line(r("二", n)) +
                                                                      "\n" + utf8Line(r("三", n)));
         },
         three, false},
        // As older versions wrote a field's lone LF: inside its line.
        {"a lone LF in a field",
         [&](qint16 n) { return utf8Line(r("一\n続き", n)) + "\r\n" + utf8Line(r("二", n)) + "\r\n"; },
         [&](qint16 n) {
             return QList<QStringList>{r("一\n続き", n), r("二", n)};
         },
         false},
        {"a line of another field count",
         [&](qint16 n) {
             return utf8Line(r("一", n)) + "\r\n" + utf8Line(r("余分", qint16(n + 1))) + "\r\n" + utf8Line(r("三", n)) +
                    "\r\n";
         },
         [&](qint16 n) {
             return QList<QStringList>{r("一", n), r("三", n)};
         },
         true},
        // A Latin-1 "é" in an ASCII line: that line is read as CP932, where the byte is no character.
        {"a byte that is no character",
         [&](qint16 n) { return utf8Line(r("一", n)) + "\r\n" + ascii("caf\xE9", n) + "\r\n"; },
         [&](qint16 n) {
             return QList<QStringList>{r("一", n), QString::fromLatin1(ascii("caf?", n)).split(QLatin1Char(','))};
         },
         true},
        // "日経新聞" in UTF-8 with one byte of "新" lost: the record stays, with what is left of it.
        {"a damaged UTF-8 line",
         [&](qint16 n) {
             return utf8Line(r("一", n)) + "\r\n" + utf8Line(r("日経新聞", n)).replace("\xE6\x96\xB0", "\xE6\x96") +
                    "\r\n";
         },
         [&](qint16 n) {
             return QList<QStringList>{r("一", n), r("日経?聞", n)};
         },
         true},
    };
    for (const KeptList &kept : kKeptLists) {
        const QString path = QString::fromUtf8(kept.path);
        const QString name = QString::fromUtf8(kept.name);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kept.path) + ": " + c.what);
            TempDataFolder dir;
            GlobalState::reset();
            const QByteArray original = c.bytes(kept.fields);
            dir.writeFile(path, original);
            BookmarkList list;
            list.setSpokenName(name);
            ASSERT_TRUE(list.InitInstance(path, kept.fields));
            QList<QStringList> listed;
            for (qint32 i = 1; i <= list.Get_Num(); ++i)
                listed.append(list.Get_Params(i));
            EXPECT_EQ(listed, c.listed(kept.fields));
            EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());

            const QStringList added = recordOf(QStringLiteral("新しい記事"), kept.fields);
            ASSERT_TRUE(list.Add(added));
            EXPECT_TRUE(list.IsSaved());
            QByteArray expected;
            for (const QStringList &record : listed + QList<QStringList>{added})
                expected += utf8Line(record) + "\r\n";
            EXPECT_EQ(dir.readFile(path), expected);
            const QString copy = path + QStringLiteral(".元のまま");
            EXPECT_EQ(QFile::exists(copy), c.keptAsItWas);
            if (c.keptAsItWas) {
                EXPECT_EQ(dir.readFile(copy), original);
                EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                          name + QStringLiteral("に読み込めない行があったため、元のファイルを ") + copy +
                              QStringLiteral(" として残しました"));
                // Once: the next save writes over what is now the list's own file.
                ASSERT_TRUE(list.Add(recordOf(QStringLiteral("次"), kept.fields)));
                EXPECT_FALSE(QFile::exists(copy + QStringLiteral("2")));
            }
            EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
        }
    }
}

// A file's times moved on, as `touch` or a sync tool does, without a byte changed.
void touch(const QString &path)
{
    const timespec later[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
}

// Another program that changes a list's file while the list is open (a line appended, an editor
// saving by rename, the file made where there was none, or removed): before the next save, the file
// as the disk holds it is kept beside it, once, and said; the save then writes the list. One that
// only touches it, or writes the same bytes again, changed nothing: no copy, no word.
TEST(BookmarkList, WhatAnotherProgramWroteIsKeptBeforeTheNextSave)
{
    const QString path = QStringLiteral("bookmark.list");
    const QString name = QStringLiteral("カテゴリブックマーク");
    const QByteArray ours = QStringLiteral("一,欄2,欄3\r\n二,欄2,欄3\r\n").toUtf8();
    const struct {
        const char *what;
        bool there;
        std::function<void(const TempDataFolder &)> change;
        bool kept;
    } cases[] = {
        {"a line appended", true,
         [&](const TempDataFolder &dir) {
             QFile file(dir.filePath(path));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write(QStringLiteral("三,欄2,欄3\r\n").toUtf8());
         },
         true},
        // The same size, another file.
        {"saved by rename", true,
         [&](const TempDataFolder &dir) {
             dir.writeFile(QStringLiteral("edited"), QStringLiteral("二,欄2,欄3\r\n一,欄2,欄3\r\n").toUtf8());
             ASSERT_EQ(std::rename("edited", QFile::encodeName(path).constData()), 0);
         },
         true},
        {"made where there was none", false,
         [&](const TempDataFolder &dir) { dir.writeFile(path, QStringLiteral("三,欄2,欄3\r\n").toUtf8()); }, true},
        {"removed", true, [&](const TempDataFolder &dir) { ASSERT_TRUE(QFile::remove(dir.filePath(path))); }, false},
        {"touched", true, [&](const TempDataFolder &dir) { touch(dir.filePath(path)); }, false},
        {"the same bytes saved by rename", true,
         [&](const TempDataFolder &dir) {
             dir.writeFile(QStringLiteral("edited"), ours);
             ASSERT_EQ(std::rename("edited", QFile::encodeName(path).constData()), 0);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder dir;
        GlobalState::reset();
        if (c.there)
            dir.writeFile(path, ours);
        BookmarkList list;
        list.setSpokenName(name);
        ASSERT_TRUE(list.InitInstance(path, 3));
        ASSERT_NO_FATAL_FAILURE(c.change(dir));
        const QByteArray theirs = dir.readFile(path);

        ASSERT_TRUE(list.Add(recordOf(QStringLiteral("四"), 3)));
        EXPECT_TRUE(list.IsSaved());
        QByteArray expected;
        for (qint32 i = 1; i <= list.Get_Num(); ++i)
            expected += utf8Line(list.Get_Params(i)) + "\r\n";
        EXPECT_EQ(dir.readFile(path), expected);
        const QString copy = path + QStringLiteral(".元のまま");
        ASSERT_EQ(QFile::exists(copy), c.kept);
        EXPECT_EQ(GlobalState::instance().takeFileNotices(), c.kept ? KeptCopy::saidChanged(name, copy) : QString());
        if (c.kept) {
            EXPECT_EQ(dir.readFile(copy), theirs);
        }
        // The list's own saves are no change of another program's, nor is a touch after one.
        ASSERT_NO_FATAL_FAILURE(touch(dir.filePath(path)));
        ASSERT_TRUE(list.Add(recordOf(QStringLiteral("五"), 3)));
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral("2")));
        EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
        // What another program wrote, written again, is kept already: never a second copy of it.
        if (c.kept) {
            dir.writeFile(path, theirs);
            ASSERT_TRUE(list.Add(recordOf(QStringLiteral("六"), 3)));
            EXPECT_FALSE(QFile::exists(copy + QStringLiteral("2")));
            // Nor where the user removed the first copy and a later one holds it.
            ASSERT_TRUE(QFile::rename(copy, copy + QStringLiteral("2")));
            dir.writeFile(path, theirs);
            ASSERT_TRUE(list.Add(recordOf(QStringLiteral("七"), 3)));
            EXPECT_FALSE(QFile::exists(copy));
        }
    }
}

// Another program puts what is no file in the list's place (a FIFO) while the list is open: the next
// save neither waits on it nor writes over it; it is refused, as when no copy of it can be kept.
TEST(BookmarkList, NoFilePutInTheListsPlaceIsWaitedOnOrWrittenOver)
{
    TempDataFolder dir;
    GlobalState::reset();
    const QString path = QStringLiteral("bookmark.list");
    dir.writeFile(path, QStringLiteral("一,欄2,欄3\r\n").toUtf8());
    BookmarkList list;
    ASSERT_TRUE(list.InitInstance(path, 3));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    // A save that waits on the FIFO is let go after a while by a writer that opens and closes it.
    std::mutex mutex;
    std::condition_variable saved;
    bool done = false;
    bool letGo = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (saved.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
            return;
        const int fd = ::open(QFile::encodeName(dir.filePath(path)).constData(), O_WRONLY | O_NONBLOCK);
        letGo = fd >= 0;
        if (fd >= 0)
            ::close(fd);
    });
    const bool added = list.Add(recordOf(QStringLiteral("二"), 3));
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    saved.notify_one();
    watchdog.join();

    EXPECT_FALSE(letGo) << "the save waited on the FIFO";
    EXPECT_TRUE(added);
    EXPECT_FALSE(list.IsSaved());
    EXPECT_EQ(list.Get_Num(), 2);
    struct stat info {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A list file that is there but cannot be read (one that answers every read with an I/O error, one
// larger than any list the program writes, one in an encoding that cannot be told) lists nothing, is
// said at once, and is never written in this run: every save is refused, with the reason.
TEST(BookmarkList, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const struct {
        const char *what;
        std::function<void(const QString &path)> make;
    } unreadables[] = {
        {"an I/O error", [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path)); }},
        {"past the read bound",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(FileDoor::DefaultMaxBytes + 1));
         }},
        {"UTF-16 without its BOM",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(utf16(QStringConverter::Utf16LE, "RSS,News,\r\n"));
         }},
    };
    for (const KeptList &kept : kKeptLists) {
        for (const auto &unreadable : unreadables) {
            SCOPED_TRACE(std::string(kept.path) + ": " + unreadable.what);
            const QString path = QString::fromUtf8(kept.path);
            const QString name = QString::fromUtf8(kept.name);
            TempDataFolder dir;
            GlobalState::reset();
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_NO_FATAL_FAILURE(unreadable.make(path));
            const QFileInfo before(path);
            BookmarkList list;
            list.setSpokenName(name);
            ASSERT_TRUE(list.InitInstance(path, kept.fields));
            EXPECT_EQ(list.Get_Num(), 0);
            EXPECT_TRUE(list.IsUnreadable());
            EXPECT_EQ(GlobalState::instance().takeFileNotices(),
                      name + QStringLiteral("を読み込めませんでした。") + path +
                          QStringLiteral(" を確かめて起動し直すまで、保存しません"));
            EXPECT_EQ(list.unreadableText(), BookmarkList::unreadableText(name, path));

            EXPECT_TRUE(list.Add(recordOf(QStringLiteral("新しい記事"), kept.fields)));
            EXPECT_EQ(list.Get_Num(), 1);
            EXPECT_FALSE(list.IsSaved());
            EXPECT_FALSE(list.Save());
            EXPECT_EQ(list.refusalText(), name + QStringLiteral("を読み込めなかったため、保存しません"));
            const QFileInfo after(path);
            EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(after.lastModified(), before.lastModified());
            EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);

            // Read again in the same run, it is not said twice.
            BookmarkList again;
            again.setSpokenName(name);
            again.InitInstance(path, kept.fields);
            EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
        }
    }
}

// Saves that would take a list past what the program reads back (a scrapbook of whole pages) are
// refused and said: the file stays as the last save that fitted left it, and every record in it is
// read back at the next start. The change is kept for this run, and written once there is room.
TEST(BookmarkList, ASaveThatWouldOutgrowWhatCanBeReadBackIsRefused)
{
    constexpr qint64 kBound = 8192;
    TempDataFolder dir;
    GlobalState::reset();
    const QString path = QStringLiteral("scrapbook.list");
    BookmarkList list;
    list.setSpokenName(QStringLiteral("スクラップブック"));
    ASSERT_TRUE(list.InitInstance(path, 4, kBound));
    const auto scrap = [](int n) {
        return QStringList{QStringLiteral("港湾新報"), QStringLiteral("港"), QStringLiteral("記事%1").arg(n),
                           QString(1000, QChar(u'あ' + n))};
    };
    int saved = 0;
    while (list.Add(scrap(saved)) && list.IsSaved())
        ++saved;
    ASSERT_GT(saved, 0);
    EXPECT_EQ(list.Get_Num(), saved + 1);
    EXPECT_EQ(list.refusalText(), QStringLiteral("スクラップブックが大きくなりすぎて読み込めなくなるため、"
                                                 "保存しませんでした。要らないものを削除してください"));
    const QByteArray fitted = dir.readFile(path);
    EXPECT_LE(fitted.size(), kBound);
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(dir.readFile(path), fitted);

    BookmarkList next;
    ASSERT_TRUE(next.InitInstance(path, 4, kBound));
    EXPECT_FALSE(next.IsUnreadable());
    EXPECT_EQ(next.Get_Num(), saved);
    EXPECT_EQ(next.Get_Params(saved), scrap(saved - 1));

    // Room made by removing a scrap: the one held in memory is written with the rest.
    list.Remove(1);
    EXPECT_TRUE(list.IsSaved());
    ASSERT_TRUE(next.InitInstance(path, 4, kBound));
    EXPECT_EQ(next.Get_Num(), saved);
    EXPECT_EQ(next.Get_Params(saved), scrap(saved));
    EXPECT_EQ(GlobalState::instance().takeFileNotices(), QString());
}

TEST(BookmarkList, AFirstFieldBeginningWithU_FEFFComesBack)
{
    TempDataFolder dir;
    BookmarkList list;
    list.InitInstance(QStringLiteral("bbookmark.list"), 2);
    list.Add({QStringLiteral("\uFEFF題名"), QStringLiteral("http://127.0.0.1/")});
    BookmarkList again;
    again.InitInstance(QStringLiteral("bbookmark.list"), 2);
    EXPECT_EQ(again.Get_Params(1), (QStringList{QStringLiteral("\uFEFF題名"), QStringLiteral("http://127.0.0.1/")}));
}

} // namespace
