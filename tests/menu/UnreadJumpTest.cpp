#include "AllReadFixture.h"

#include "core/VirtualKey.h"
#include "sources/CNewsSource.h"
#include "support/LoopbackHttpServer.h"

namespace {

const char *const kPaper = "SourceName=朝刊\n"
                           "Category=政治\n"
                           "Item=首相会見|http://127.0.0.1/p1|首相が会見した。\n"
                           "Item=予算成立|http://127.0.0.1/p2|予算が成立した。\n"
                           "Item=国会閉会|http://127.0.0.1/p3|国会が閉じた。\n"
                           "Category=経済\n"
                           "Item=株価上昇|http://127.0.0.1/e1|株価が上がった。\n"
                           "Item=円安進む|http://127.0.0.1/e2|円安が進んだ。\n";

// "." and "," between unread articles, as the keys reach the voice menu.
class UnreadJumpTest : public AllReadFixture
{
protected:
    void SetUp() override
    {
        addRuleSource("ns_paper.param", kPaper);
        begin();
    }
    // Everything unread again, then the headline list of category `category`.
    void toHeadlines(qint16 category)
    {
        for (qint16 c = 1; c <= 2; ++c) {
            for (qint32 k = 1; k <= vm().m_news_s->Get_NewsNum(1, c); ++k)
                vm().m_news_s->Set_ReadState(1, c, k, false);
        }
        vm().GoMain();
        choose(1);
        choose(1);
        choose(category);
        ASSERT_EQ(vm().Get_MenuNo(), 65);
    }
    void readByHand(qint32 k)
    {
        choose(k);
        vm().Stop_Read();
        back();
    }
    QStringList key(qint32 code)
    {
        return said([&] { press(code); });
    }
};

TEST_F(UnreadJumpTest, ForwardFromTheLastUnreadArticleCrossesCategoriesOnlyWhenSetTo)
{
    const struct {
        const char *across;
        bool inArticle;
        QStringList heard;
        qint16 menu;
        qint16 category;
    } cases[] = {
        {"0", false, {"これよりあとに未読はありません"}, 65, 1},
        {"0", true, {"これよりあとに未読はありません"}, 66, 1},
        {"1", false, {"経済カテゴリに移動しました、1 [未読]株価上昇"}, 65, 2},
        {"1", true, {"経済カテゴリに移動しました、この記事は4文です。"}, 66, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.across) + (c.inArticle ? " in the article" : " in the list"));
        setting(30, QString::fromLatin1(c.across));
        toHeadlines(1);
        readByHand(1);
        readByHand(2);
        if (c.inArticle)
            choose(3);
        else
            vm().Select_(3, true, true, false);
        host.calls.clear();

        EXPECT_EQ(key(VirtualKey::OemPeriod), c.heard);
        EXPECT_EQ(vm().Get_MenuNo(), c.menu);
        EXPECT_EQ(vm().Get_CategoryIdx(), c.category);
        EXPECT_FALSE(vm().IsMenuFixed());
        if (c.category == 2) {
            // The first article of the category reached: under the cursor, or open.
            EXPECT_EQ(c.inArticle ? VoiceMenuProbe::article(vm()) : vm().Get_Index(), 1);
            EXPECT_TRUE(host.calls.contains("Update_Tree"));
            // The way back leads through the category reached.
            vm().Stop_Read();
            if (c.inArticle)
                back();
            back();
            EXPECT_EQ(vm().Get_MenuNo(), 64);
            EXPECT_EQ(vm().Get_Index(), 2);
        }
    }
}

TEST_F(UnreadJumpTest, BackwardStopsAtTheFirstCategoryAndCrossesIntoAnEarlierOne)
{
    setting(30, "1");
    // In category 1 nothing comes before the first article: no crossing below it.
    toHeadlines(1);
    vm().Select_(1, true, true, false);
    EXPECT_EQ(key(VirtualKey::OemComma), QStringList{"これより前に未読はありません"});
    EXPECT_EQ(vm().Get_Index(), 1);

    // From economy back into politics, to its last unread article.
    readByHand(3);
    back();
    choose(2);
    vm().Select_(1, true, true, false);
    EXPECT_EQ(key(VirtualKey::OemComma), QStringList{"政治カテゴリに移動しました、2 [未読]予算成立"});
    EXPECT_EQ(vm().Get_CategoryIdx(), 1);
    EXPECT_EQ(vm().Get_Index(), 2);
}

TEST_F(UnreadJumpTest, TheCategoryListMovesToTheNextCategoryHoldingAnUnreadArticle)
{
    toHeadlines(1);
    for (qint32 k = 1; k <= 3; ++k)
        readByHand(k);
    back();
    vm().Select_(1, true, true, false);
    EXPECT_EQ(key(VirtualKey::OemPeriod), QStringList{"2 経済"});
    EXPECT_EQ(vm().Get_CategoryIdx(), 2);
    EXPECT_EQ(key(VirtualKey::OemComma), QStringList{"これより前に未読はありません"});
}

TEST_F(UnreadJumpTest, OnAWebPageTheKeysMoveByHeadlines)
{
    LoopbackHttpServer server;
    server.on("/page.html", HttpScript().body("<html><body><h2>見出し一</h2><p>本文一。</p>"
                                              "<h2>見出し二</h2><p>本文二。</p></body></html>"));
    vm().Go_URL(server.url(QStringLiteral("/page.html")), QString(), true);
    ASSERT_TRUE(vm().IsBrowser());
    vm().Stop_Read();
    vm().Select_(1, true, true, false);
    // Headline by headline, past the paragraph between, and back; each is said as it is reached.
    const struct {
        qint32 key;
        const char *heard;
    } steps[] = {
        {VirtualKey::OemPeriod, "見出し一"},
        {VirtualKey::OemPeriod, "見出し二"},
        {VirtualKey::OemComma, "見出し一"},
        {VirtualKey::OemComma, "これより前に見出しはありません"},
    };
    for (const auto &step : steps) {
        const QStringList heard = key(step.key);
        ASSERT_EQ(heard.size(), 1);
        EXPECT_TRUE(heard[0].contains(QString::fromUtf8(step.heard))) << heard[0].toStdString();
    }
    EXPECT_EQ(vm().Get_MenuNo(), 66);
}

} // namespace
