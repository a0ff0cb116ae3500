#include "AllReadFixture.h"

#include "core/GlobalState.h"
#include "core/VirtualKey.h"
#include "menu/MenuTexts.h"
#include "platform/TextFile.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"
#include "webtext/CMessageData.h"

#include <QTimer>

namespace {

// A paper that keeps read marks: three categories, the list calls logged.
const char *const kPaper = "SourceName=朝刊\n"
                           "CallLog=paper-calls.txt\n"
                           "Category=政治\n"
                           "Item=首相会見|http://127.0.0.1/p1|首相が会見した。\n"
                           "Item=予算成立|http://127.0.0.1/p2|予算が成立した。\n"
                           "Item=国会閉会|http://127.0.0.1/p3|国会が閉じた。\n"
                           "Category=経済\n"
                           "Item=株価上昇|http://127.0.0.1/e1|株価が上がった。\n"
                           "Item=円安進む|http://127.0.0.1/e2|円安が進んだ。\n"
                           "Category=社会\n"
                           "Item=大雪|http://127.0.0.1/s1|大雪が降った。\n";

// How one article is heard during the walk: its announcement, its title line (a walk reads the
// header too), its text and the end of the run.
QStringList article(const QString &title, const QString &text)
{
    return {QStringLiteral("この記事は4文です。"), title, text, QStringLiteral("読み上げ完了")};
}

class AllReadTest : public AllReadFixture
{
protected:
    // Main menu, news sources, the paper: the category list.
    void toCategories()
    {
        choose(1);
        choose(1);
        ASSERT_EQ(vm().Get_MenuNo(), 64);
    }
    // Opens article k of the headline list and comes back to the list.
    void readByHand(qint32 k)
    {
        choose(k);
        ASSERT_EQ(vm().Get_MenuNo(), 66);
        vm().Stop_Read();
        back();
        ASSERT_EQ(vm().Get_MenuNo(), 65);
    }
    // Continuous reading opens the first article and reads some of its lines.
    void readAFewLines()
    {
        for (int tick = 0; tick < 5; ++tick) {
            hush();
            Clock::advance(50);
            ClockTimer::fireDue();
        }
    }
};

TEST_F(AllReadTest, TheCategoryListReadsEveryUnreadArticleOfTheSourceFetchingWhatWasNeverDownloaded)
{
    addRuleSource("ns_paper.param", kPaper);
    begin();
    toCategories();
    // Politics read in part; society's list downloaded; economy never opened.
    choose(1);
    readByHand(1);
    back();
    choose(3);
    back();
    vm().Select_(1, true, true, false);

    // The economy notice is handed over, and let start, before its list is asked for.
    QString saidAtYield;
    QStringList asked;
    host.onYield = [&] {
        saidAtYield = spoken().value(spoken().size() - 1);
        asked = callLog("paper-calls.txt");
    };
    const QStringList heard = readAll();
    EXPECT_EQ(route(heard), (QStringList{"連続読み上げ開始", "予算成立", "国会閉会", "経済カテゴリに移動", "株価上昇",
                                         "円安進む", "大雪", "連続読み上げ完了"}));
    EXPECT_EQ(heard.mid(0, 5), QStringList{"連続読み上げ開始"} + article("予算成立", "予算が成立した。"));
    EXPECT_EQ(saidAtYield, "経済カテゴリに移動");
    EXPECT_FALSE(asked.contains("Make_NewsList 2"));
    EXPECT_TRUE(callLog("paper-calls.txt").contains("Make_NewsList 2"));
    EXPECT_TRUE(host.calls.contains("caption Tolvane(ver.1.00.0)     株価上昇"));

    // Every article is read now, and the walk ended in the category list on the last category.
    for (auto [c, n] : {std::pair{1, 3}, {2, 2}, {3, 1}}) {
        for (qint32 k = 1; k <= n; ++k)
            EXPECT_GT(vm().m_news_s->IsRead(1, qint16(c), k), 0) << c << "/" << k;
    }
    EXPECT_FALSE(timerOn());
    EXPECT_FALSE(vm().IsAllRead());
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    EXPECT_EQ(vm().Get_Index(), 3);

    // Nothing left: the walk ends at once.
    EXPECT_EQ(readAll(), (QStringList{"連続読み上げ開始", "連続読み上げ完了"}));
}

TEST_F(AllReadTest, TheHeadlineListAndAnArticleReadTheRestOfTheirCategory)
{
    addRuleSource("ns_paper.param", kPaper);
    begin();
    const QStringList rest{"連続読み上げ開始", "予算成立", "国会閉会", "連続読み上げ完了"};
    const struct {
        const char *name;
        std::function<void()> setUp;
        QStringList route;
        qint16 menuAfter;
    } cases[] = {
        // On an unread article: that one first.
        {"on an unread headline", [&] { vm().Select_(2, true, true, false); }, rest, 65},
        // On a read one: the next unread.
        {"on a read headline", [&] { readByHand(1); }, rest, 65},
        // In the article: once it has been read, the next; the last one read stays on view.
        {"in an article", [&] { readByHand(1), choose(1); }, rest, 66},
        {"in a category read to its end",
         [&] {
             for (qint32 k = 1; k <= 3; ++k)
                 readByHand(k);
         },
         {"連続読み上げ開始", "連続読み上げ完了"},
         65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (qint32 k = 1; k <= 3; ++k)
            vm().m_news_s->Set_ReadState(1, 1, k, false);
        vm().GoMain();
        toCategories();
        choose(1);
        c.setUp();
        EXPECT_EQ(route(readAll()), c.route);
        EXPECT_EQ(vm().Get_MenuNo(), c.menuAfter);
        if (c.menuAfter == 66) {
            EXPECT_EQ(vm().Get_KijiTitle(), "国会閉会");
        }
        EXPECT_FALSE(timerOn());
    }
}

TEST_F(AllReadTest, AOrBackStopsTheWalkAloud)
{
    addRuleSource("ns_paper.param", kPaper);
    begin();
    toCategories();
    choose(1);
    vm().Select_(1, true, true, false);
    const struct {
        const char *name;
        std::function<void()> key;
        QStringList heard;
    } cases[] = {
        {"A", [&] { press('A'); }, {"連続読み上げ停止"}},
        // The stop is forced: the menu's own "読み上げ停止" after it cannot cut into it.
        {"Back", [&] { back(); }, {"連続読み上げ停止"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        press('A');
        // The first step opens the article; reading is under way.
        hush();
        Clock::advance(100);
        ClockTimer::fireDue();
        ASSERT_EQ(vm().Get_MenuNo(), 66);
        EXPECT_EQ(said(c.key), c.heard);
        EXPECT_FALSE(timerOn());
        EXPECT_FALSE(vm().IsAllRead());
        EXPECT_FALSE(vm().IsReadable());
        vm().Stop_Read();
        back();
    }
}

// A move back in the article during the walk (setting 56 at its default) leaves the user there: the
// walk stops, said, the next tick opens nothing, and the article, opened by the walk and not read to
// its end, keeps its unread mark.
TEST_F(AllReadTest, AMoveBackStopsTheWalkWhereTheUserIs)
{
    addRuleSource("ns_long.param",
                  "SourceName=長文新聞\n"
                  "Category=特集\n"
                  "Item=長い記事|http://127.0.0.1/l1|一文目です。二文目です。三文目です。四文目です。五文目です。"
                  "六文目です。七文目です。八文目です。\n"
                  "Item=次の記事|http://127.0.0.1/l2|次の本文です。\n");
    begin();
    const struct {
        const char *name;
        std::function<void()> key;
    } cases[] = {
        {"Up", [&] { press(VirtualKey::Up); }},
        {"Home", [&] { press(VirtualKey::Home); }},
        {"Back", [&] { back(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (qint32 k = 1; k <= 2; ++k)
            vm().m_news_s->Set_ReadState(1, 1, k, false);
        vm().GoMain();
        toCategories();
        choose(1);
        vm().Select_(1, true, true, false);
        vm().Stop_Read();
        press('A');
        readAFewLines();
        ASSERT_EQ(vm().Get_MenuNo(), 66);
        ASSERT_EQ(vm().Get_KijiTitle(), "長い記事");
        ASSERT_TRUE(vm().IsReadable());
        const QStringList heard = said(c.key);
        EXPECT_TRUE(heard.contains("連続読み上げ停止")) << heard.join('|').toStdString();
        EXPECT_FALSE(vm().IsAllRead());
        EXPECT_FALSE(timerOn());
        run();
        EXPECT_EQ(vm().Get_MenuNo(), 66);
        EXPECT_EQ(vm().Get_KijiTitle(), "長い記事");
        EXPECT_EQ(vm().m_news_s->IsRead(1, 1, 1), 0);
        EXPECT_EQ(vm().m_news_s->IsRead(1, 1, 2), 0);
        vm().Stop_Read();
        back();
    }
}

// The same stop on a disk that cannot take the unread mark back: the user hears, in the one forced
// text of the stop, that the change was not kept, and the marks file stays as it was.
TEST_F(AllReadTest, AnUnreadMarkThatCannotBeKeptAtTheStopIsSaid)
{
    addRuleSource("ns_long.param",
                  "SourceName=長文新聞\n"
                  "Category=特集\n"
                  "Item=長い記事|http://127.0.0.1/l1|一文目です。二文目です。三文目です。四文目です。\n"
                  "Item=読んだ記事|http://127.0.0.1/l2|読んだ本文です。\n");
    begin();
    toCategories();
    choose(1);
    // A mark that stays, so the file written at the stop is not empty.
    vm().m_news_s->Set_ReadState(1, 1, 2, true);
    vm().Select_(1, true, true, false);
    vm().Stop_Read();
    press('A');
    readAFewLines();
    ASSERT_EQ(vm().Get_KijiTitle(), "長い記事");
    const QString marks = QStringLiteral("data/long/特集.list");
    const QByteArray before = data.readFile(marks);
    ASSERT_FALSE(before.isEmpty());
    TextFile::failWritesForTesting(true);
    const QStringList heard = said([&] { press(VirtualKey::Up); });
    const bool forced = GlobalState::instance().m_block_speak;
    TextFile::failWritesForTesting(false);
    EXPECT_EQ(heard.last(), QStringLiteral("連続読み上げ停止。") + MenuTexts::kUnreadNotSaved);
    EXPECT_TRUE(forced);
    EXPECT_EQ(data.readFile(marks), before);
}

TEST_F(AllReadTest, OutsideItsMenusAndOnAWebPageAIsSilent)
{
    LoopbackHttpServer server;
    server.on("/page.html", HttpScript().body("<html><body><p>ページの本文。</p></body></html>"));
    addRuleSource("ns_paper.param", kPaper);
    begin();
    const struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"main menu", [] {}},
        {"news sources", [&] { choose(1); }},
        {"web page", [&] { vm().Go_URL(server.url(QStringLiteral("/page.html")), QString(), true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm().GoMain();
        c.setUp();
        vm().Stop_Read();
        host.calls.clear();
        EXPECT_EQ(said([&] { press('A'); }), QStringList());
        EXPECT_FALSE(vm().IsAllRead());
        EXPECT_FALSE(host.calls.contains("timer AllRead on"));
    }
}

TEST_F(AllReadTest, TheWalksOwnReadingSettingsCountOnlyDuringTheWalk)
{
    addRuleSource("ns_paper.param", kPaper);
    begin();
    // No announcement and no end message during the walk, its number as the header; the settings
    // for reading by hand stay on.
    setting(38, "0");
    setting(40, "0");
    setting(41, "1");
    toCategories();
    choose(1);
    vm().Select_(2, true, true, false);
    EXPECT_EQ(readAll(),
              (QStringList{"連続読み上げ開始", "2", "予算が成立した。", "3", "国会が閉じた。", "連続読み上げ完了"}));

    // By hand: announced, the title as header, the end message.
    const QStringList opened = said([&] {
        vm().Select_(1, true, true, false);
        vm().Entry(false, false);
    });
    EXPECT_EQ(opened, QStringList{"この記事は4文です。"});
    qint32 first = 1;
    EXPECT_EQ(vm().m_mdata->Get_OrgMessage(first).trimmed(), "首相会見");
    EXPECT_EQ(run(), (QStringList{"首相が会見した。", "読み上げ完了"}));
}

TEST_F(AllReadTest, KeysDuringTheWalksDownloadAreRefusedAndNoSecondStepStarts)
{
    addRuleSource("ns_paper.param", kPaper);
    begin();
    toCategories();
    choose(1);
    back();

    bool busy = false;
    bool moved = true;
    bool running = false;
    qsizetype saidInside = -1;
    host.onYield = [&] {
        // Arrives while the plug-in downloads the list, as keys and ticks do.
        QTimer::singleShot(0, [&] {
            busy = vm().IsMenuFixed();
            const qint16 menuBefore = vm().Get_MenuNo();
            const qint32 cursorBefore = vm().Get_Index();
            const qsizetype saidBefore = rig.engine.spoken().size();
            press(VirtualKey::Down);
            press('A');
            vm().Select_(1, false, true, false);
            vm().Next_AllRead();
            saidInside = rig.engine.spoken().size() - saidBefore;
            moved = vm().Get_MenuNo() != menuBefore || vm().Get_Index() != cursorBefore;
            running = vm().IsAllRead();
        });
    };
    EXPECT_EQ(route(readAll()),
              (QStringList{"連続読み上げ開始", "首相会見", "予算成立", "国会閉会", "経済カテゴリに移動", "株価上昇",
                           "円安進む", "社会カテゴリに移動", "大雪", "連続読み上げ完了"}));
    EXPECT_TRUE(busy);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(running);
    EXPECT_EQ(saidInside, 0);
}

TEST_F(AllReadTest, BadListsAndArticlesArePassedOverAndTheWalkEnds)
{
    addRuleSource("ns_bad.param", "SourceName=臨時\n"
                                  "CallLog=bad-calls.txt\n"
                                  "Category=壊れ欄\n"
                                  "Broken=1\n"
                                  "Category=空欄\n"
                                  "Category=記事欄\n"
                                  "Item=読めない記事|http://127.0.0.1/x1|__no_read__\n"
                                  "Item=本文なし|http://127.0.0.1/x2|\n"
                                  "Item=普通の記事|http://127.0.0.1/x3|普通の本文。\n");
    begin();
    toCategories();
    vm().Select_(1, true, true, false);
    const QStringList heard = readAll();
    // The article that brings no text is said as one that cannot be read, and passed over.
    EXPECT_EQ(route(heard), (QStringList{"連続読み上げ開始", "壊れ欄カテゴリに移動", "空欄カテゴリに移動",
                                         "記事欄カテゴリに移動", "普通の記事", "連続読み上げ完了"}));
    EXPECT_EQ(heard.count(QStringLiteral("記事本文の解析に失敗しました")), 1) << heard.join(u'|').toStdString();
    EXPECT_FALSE(timerOn());
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    // Each list was asked for once: a failed or empty one is not fetched again on every step.
    const QStringList calls = callLog("bad-calls.txt");
    for (const char *make : {"Make_NewsList 1", "Make_NewsList 2"})
        EXPECT_EQ(calls.count(make), 1) << make;
    EXPECT_LT(steps, 12);
}

} // namespace
