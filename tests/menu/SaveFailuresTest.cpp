#include "ListFixture.h"
#include "NewsFixture.h"

#include "core/CSettings.h"
#include "menu/MenuTexts.h"
#include "support/FailingDisk.h"

#include <functional>

namespace {

using Fault = FailingDisk::Fault;

// Every file of the data folder with its bytes, but for the test plug-in's call log.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    return FailingDisk::filesIn(folder, {QStringLiteral("calls.txt")});
}

// The commands that store something, each on a disk that fails it: the user hears, forced, what was
// not kept, never the confirmation, and no file of the data folder changes by a byte.
class SaveFailuresHeard : public NewsFixture, public ::testing::WithParamInterface<Fault>
{
protected:
    struct Command {
        const char *name;
        // Brings the menu to where the key acts, on a disk that works.
        std::function<void()> prepare;
        std::function<void(VoiceMenu &)> act;
        // The texts heard: the first is `failure`, or begins with it when `failureLeads`.
        QString failure;
        bool failureLeads;
        QString confirmation;
    };

    void at(qint32 k) { vm().Select_(k, true, true, false); }
};

TEST_P(SaveFailuresHeard, WhatWasNotKeptIsSaidAndNoFileChanges)
{
    FailingDisk disk(GetParam(), data.path());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    begin();
    using M = VoiceMenu;
    const QString speedSet = QStringLiteral("速度6に設定しました。");
    const Command commands[] = {
        {"Enter on an unread headline",
         [this] {
             toHeadlines();
             at(2);
         },
         [](M &m) { m.Entry(false, false); }, MenuTexts::kReadNotSaved, true, QString()},
        {"Y on an unread headline",
         [this] {
             toHeadlines();
             at(3);
         },
         [](M &m) { m.Open_EditModeViewer(); }, MenuTexts::kReadNotSaved, false, QString()},
        {"Ctrl+R in an article", [this] { toArticle(1); }, [](M &m) { m.Change_ReadState(); },
         MenuTexts::kUnreadNotSaved, false, QStringLiteral("未読に変更")},
        {"Ctrl+R on a category",
         [this] {
             walk({1});
             at(2);
         },
         [](M &m) { m.Change_ReadState(); }, MenuTexts::kReadNotSaved, false,
         QStringLiteral("指定カテゴリの全ての記事を既読にしました")},
        {"Ctrl+S in an article", [this] { toArticle(3); }, [](M &m) { m.Add_ScrapBook(); }, MenuTexts::kScrapNotSaved,
         false, QStringLiteral("スクラップブックに保存しました")},
        {"a double Enter on a category",
         [this] {
             walk({1});
             at(1);
         },
         [](M &m) { m.Special(); }, MenuTexts::kBookmarksNotSaved, false,
         QStringLiteral("指定のカテゴリをブックマークに登録しました")},
        {"the same again, held in memory only",
         [this] {
             walk({1});
             at(1);
         },
         [](M &m) { m.Special(); }, MenuTexts::kBookmarksNotSaved, false,
         QStringLiteral("そのカテゴリは既にブックマークにあります")},
        {"a keypad move of a bookmark",
         [this] {
             walk({1});
             at(2);
             vm().Special();
             vm().JumpBookMark();
             at(1);
         },
         [](M &m) { m.Move_BM(1); }, MenuTexts::kBookmarksNotSaved, false, QStringLiteral("2番目に移動")},
        {"D on a bookmark",
         [this] {
             vm().JumpBookMark();
             at(1);
         },
         [](M &m) { m.Delete(); }, MenuTexts::kBookmarksNotSaved, false,
         QStringLiteral("指定のブックマークを削除しました")},
        {"D on a scrap",
         [this] {
             toArticle(2);
             vm().Add_ScrapBook();
             vm().JumpScrapBook();
             at(1);
         },
         [](M &m) { m.Delete(); }, MenuTexts::kScrapbookNotSaved, false, QStringLiteral("指定の記事を破棄しました")},
        // The settings store keeps the new value for this run and says so after its confirmation.
        {"a settings menu",
         [this] {
             vm().JumpAudioConfig(26);
             at(6);
         },
         [](M &m) { m.Entry(false, false); }, speedSet + CSettings::NotSavedWarning, false, speedSet},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        c.prepare();
        forget();
        const QMap<QString, QByteArray> before = filesOf(data.path());
        ASSERT_TRUE(disk.fail());
        c.act(vm());
        const bool forced = GlobalState::instance().m_block_speak;
        const QStringList heard = spoken();
        disk.heal();
        ASSERT_FALSE(heard.isEmpty());
        if (c.failureLeads)
            EXPECT_TRUE(heard.first().startsWith(c.failure)) << heard.first().toStdString();
        else
            EXPECT_EQ(heard.last(), c.failure);
        EXPECT_TRUE(c.confirmation.isEmpty() || !heard.contains(c.confirmation));
        EXPECT_TRUE(forced);
        EXPECT_EQ(filesOf(data.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFailuresHeard,
                         ::testing::Values(Fault::DiskFull, Fault::ReadOnly, Fault::CutShort), FailingDisk::name);

// A move to or from the trash is one step: a full disk lets it through, a read-only folder keeps the
// file where it was. Either way the file is whole in one place, and that is the place the user hears.
class TrashMovesHeard : public ListFixture, public ::testing::WithParamInterface<Fault>
{
protected:
    // Said, and whether it was forced.
    std::pair<QStringList, bool> failing(FailingDisk &disk, const std::function<void()> &call)
    {
        forget();
        EXPECT_TRUE(disk.fail());
        call();
        const bool forced = GlobalState::instance().m_block_speak;
        disk.heal();
        return {spoken(), forced};
    }
};

TEST_P(TrashMovesHeard, TheFileIsWholeWhereTheUserIsToldItIs)
{
    addSources({QStringLiteral("朝刊")});
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVANE_NS_TARN4), program.filePath(QStringLiteral("ns_tarn4.so"))));
    const QString feed = QStringLiteral("param/ns_weather.param4");
    data.writeFile(feed, "[NewsSource]\r\nSourceName=天気\r\nRSS=http://127.0.0.1:9/feed.xml\r\n");
    const QString trashed = QStringLiteral("param/trash/ns_t1.param");
    data.writeFile(trashed, "[NewsSource]\nSourceName=古い一\n");
    FailingDisk disk(GetParam(), data.path());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const bool moves = GetParam() != Fault::ReadOnly;
    startQuietly();
    const QMap<QString, QByteArray> before = filesOf(data.path());
    // Where each file is after the moves, and what it holds.
    QMap<QString, QByteArray> after = before;
    const auto moved = [&](const QString &from, const QString &to) {
        if (moves)
            after.insert(to, after.take(from));
    };

    vm().JumpNewsSource();
    ASSERT_EQ(items().first(), QStringLiteral("朝刊"));
    at(1);
    const auto [source, sourceForced] = failing(disk, [&] { vm().Delete(); });
    EXPECT_EQ(source, QStringList{moves ? "ゴミ箱へ移動しました" : "ゴミ箱へ移動できませんでした"});
    EXPECT_EQ(sourceForced, !moves);
    moved(sourceFile(1), QStringLiteral("param/trash/ns_s01.param"));

    vm().JumpNewsSource();
    at(qint32(items().indexOf(QStringLiteral("RSS")) + 1));
    vm().Entry(false, false);
    ASSERT_EQ(items(), QStringList{"天気"});
    at(1);
    const auto [category, categoryForced] = failing(disk, [&] { vm().Delete(); });
    EXPECT_EQ(category, QStringList{moves ? "ゴミ箱へ移動しました" : "ゴミ箱へ移動できませんでした"});
    EXPECT_EQ(categoryForced, !moves);
    moved(feed, QStringLiteral("param/trash/ns_weather.param4"));

    vm().JumpConfig();
    at(14);
    vm().Entry(false, false);
    ASSERT_EQ(vm().Get_MenuNo(), 22);
    at(qint32(items().indexOf(QStringLiteral("古い一")) + 1));
    const auto [restored, restoreForced] = failing(disk, [&] { vm().Entry(false, false); });
    EXPECT_EQ(restored, QStringList{moves ? "ゴミ箱から戻しました" : "ゴミ箱から戻せませんでした"});
    EXPECT_EQ(restoreForced, !moves);
    moved(trashed, QStringLiteral("param/ns_t1.param"));

    EXPECT_EQ(filesOf(data.path()), after);
}

INSTANTIATE_TEST_SUITE_P(Faults, TrashMovesHeard, ::testing::Values(Fault::DiskFull, Fault::ReadOnly, Fault::CutShort),
                         FailingDisk::name);

} // namespace
