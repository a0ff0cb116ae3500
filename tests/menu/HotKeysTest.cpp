#include "BrowsingFixture.h"
#include "sources/BookmarkList.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using HotKeysTest = MenuFixture;

QList<qint16> stackMenus(const VoiceMenu &m)
{
    QList<qint16> menus;
    for (const auto &entry : VoiceMenuProbe::stack(m))
        menus << entry.first;
    return menus;
}

TEST_F(HotKeysTest, JumpsToTheSourcesTheSettingsAndOneVoiceSetting)
{
    struct Case {
        const char *key;
        std::function<void(VoiceMenu &)> jump;
        qint16 menu;
        QList<qint16> stack;
        QString title;
        QStringList refreshed;
    };
    const QStringList listAndTree{"Update_List", "Update_Tree"};
    const QList<Case> cases{
        {"N", [](VoiceMenu &m) { m.JumpNewsSource(); }, 1, {0}, "ニュースソースメニューです", listAndTree},
        {"O", [](VoiceMenu &m) { m.JumpConfig(); }, 5, {0}, "設定メニューです", listAndTree},
        {"V",
         [](VoiceMenu &m) { m.JumpAudioConfig(25); },
         25,
         {0, 5, 9},
         "日本語音声の音量メニューです",
         {"Update_List"}},
        {"S",
         [](VoiceMenu &m) { m.JumpAudioConfig(26); },
         26,
         {0, 5, 9},
         "日本語音声の速度メニューです",
         {"Update_List"}},
        {"P",
         [](VoiceMenu &m) { m.JumpAudioConfig(27); },
         27,
         {0, 5, 9},
         "日本語音声の高さメニューです",
         {"Update_List"}},
    };
    startQuietly();
    for (const Case &c : cases) {
        // From the Japanese voice's settings, two menus down, on its second item.
        vm().GoMain();
        vm().Select_(5, true, true, false);
        vm().Entry(false, true);
        vm().Select_(1, true, true, false);
        vm().Entry(false, true);
        vm().Select_(2, true, true, false);
        ASSERT_EQ(vm().Get_MenuNo(), 9);
        host.calls.clear();

        const QStringList heard = said([&] { c.jump(vm()); });
        EXPECT_EQ(vm().Get_MenuNo(), c.menu) << c.key;
        EXPECT_EQ(stackMenus(vm()), c.stack) << c.key;
        ASSERT_EQ(heard.size(), 1) << c.key;
        // The voice settings also say the value now set, where their menu gives one.
        EXPECT_TRUE(heard.first().startsWith(c.title)) << c.key << " " << heard.first().toStdString();
        EXPECT_EQ(host.calls, c.refreshed) << c.key;
        if (c.stack.size() > 1) {
            vm().GoBack();
            EXPECT_EQ(vm().Get_MenuNo(), 9) << c.key;
            EXPECT_EQ(vm().Get_Index(), 2) << c.key;
        }
    }
}

// The browser's hot keys and commands over loopback pages, with the web search sent there too.
class PageKeysTest : public BrowsingFixture
{
protected:
    void SetUp() override
    {
        services.searchHost = server.authority();
        menuDialogs = &scripted;
        server.on("/untitled.html", HttpScript()
                                        .header("Content-Type", "text/html; charset=UTF-8")
                                        .body("<html><body><p>題のないページ</p></body></html>"));
        serve("/", QStringLiteral("トップ"), QStringLiteral("<p>トップです。</p>"));
        serve("/search?num=10&hl=ja&ie=sjis&q=%93%8C%8B%9E+a%26b%23%25%2B", QStringLiteral("検索結果"),
              QStringLiteral("<p>東京の結果です。</p>"));
        BrowsingFixture::SetUp();
    }
    QStringList typeUrl(const QString &typed)
    {
        scripted.lineEditAnswers << typed;
        return said([&] { vm().Jump_URLInput(); });
    }
    QString hostPort() const { return server.authority(); }
};

TEST_F(PageKeysTest, ATypedAddressOpensAsAPage)
{
    struct Case {
        QString typed;
        QByteArray target; // "" when nothing is fetched
        QString said;      // the first text heard
    };
    const QList<Case> cases{
        {server.url("/page1.html"), "/page1.html", ""},
        {hostPort() + QStringLiteral("/page1.html"), "/page1.html", ""},
        {hostPort(), "/", ""},
        {QStringLiteral("HTTP://") + hostPort() + QStringLiteral("/page2.html"), "/page2.html", ""},
        {hostPort() + QStringLiteral("/a b.html"), "", "WEBデータの読み込みに失敗しました"},
        {hostPort() + QStringLiteral("/a\x01.html"), "", "WEBデータの読み込みに失敗しました"},
        {QString(), "", "WEBデータの読み込みに失敗しました"},
        {ScriptedDialogs::Cancel, "", "キャンセル"},
        // Another scheme is refused in words and never sent, not even to a host named like it.
        {QStringLiteral("file:///etc/passwd"), "", "このアドレスは開けません"},
        {QStringLiteral("ftp://") + hostPort() + QStringLiteral("/page1.html"), "", "このアドレスは開けません"},
        {QStringLiteral("mailto:a@") + hostPort(), "", "このアドレスは開けません"},
    };
    for (const Case &c : cases) {
        vm().GoMain();
        const qsizetype before = server.requests().size();
        scripted.calls.clear();
        const QStringList heard = typeUrl(c.typed);
        const QList<RecordedRequest> requests = server.requests().mid(before);
        EXPECT_EQ(scripted.calls,
                  QStringList{"LineEditDlg URL入力ダイアログ|URLを入力してリターンキーを押してください|"});
        EXPECT_TRUE(GlobalState::instance().DlgResult.isEmpty());
        if (c.target.isEmpty()) {
            EXPECT_TRUE(requests.isEmpty()) << c.typed.toStdString();
            EXPECT_EQ(heard, QStringList{c.said}) << c.typed.toStdString();
            EXPECT_EQ(vm().Get_MenuNo(), 0);
        } else {
            ASSERT_EQ(requests.size(), 1) << c.typed.toStdString();
            EXPECT_EQ(requests.first().target, c.target) << c.typed.toStdString();
            EXPECT_EQ(vm().Get_MenuNo(), 66) << c.typed.toStdString();
        }
    }
}

// A typed address comes from no page: no Referer, whatever was browsed before it; a link carries
// the page that holds it.
TEST_F(PageKeysTest, ATypedAddressAfterABrowseCarriesNoReferer)
{
    openArticle();
    enterOn(lineWith(QStringLiteral("関連ページ")));
    enterOn(lineWith(QStringLiteral("次へ")));
    EXPECT_EQ(server.requests().last().header("Referer"), server.url("/page1.html").toUtf8());
    typeUrl(server.url("/page1.html"));
    ASSERT_EQ(server.requests().last().target, "/page1.html");
    EXPECT_FALSE(server.requests().last().hasHeader("Referer"));
}

TEST_F(PageKeysTest, TheWebSearchSendsTheTextInTheCodePageItDeclares)
{
    scripted.calls.clear();
    scripted.lineEditAnswers << QStringLiteral("東京 a&b#%+");
    vm().Jump_Google();
    EXPECT_EQ(scripted.calls, QStringList{"LineEditDlg Google検索ダイアログ||"});
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(server.requests().last().target, "/search?num=10&hl=ja&ie=sjis&q=%93%8C%8B%9E+a%26b%23%25%2B");
    EXPECT_GT(lineWith(QStringLiteral("東京の結果です。")), 0);
}

TEST_F(PageKeysTest, DoubleBackLeavesTheBrowse)
{
    // From an article: back to the article, wherever the browse had gone.
    openArticle();
    enterOn(lineWith(QStringLiteral("関連ページ")));
    enterOn(lineWith(QStringLiteral("次へ")));
    ASSERT_EQ(vm().Get_KijiTitle(), server.url("/page2.html"));
    EXPECT_EQ(said([&] { vm().GoMain(); }), QStringList{"記事本文に戻る"});
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(vm().Get_KijiTitle(), QStringLiteral("首相会見"));

    // A page opened by address: out to the menu it was opened from.
    vm().GoMain();
    vm().GoMain();
    typeUrl(server.url("/page1.html"));
    enterOn(lineWith(QStringLiteral("次へ")));
    said([&] { vm().GoMain(); });
    EXPECT_EQ(vm().Get_MenuNo(), 0);
    EXPECT_FALSE(vm().IsBrowser());
}

TEST_F(PageKeysTest, CopyingAddressesAndBookmarkingAPage)
{
    openArticle();
    vm().Select_(lineWith(QStringLiteral("関連ページ")), true, true, false);
    EXPECT_EQ(said([&] { vm().Clip(); }), QStringList{"クリップボードにコピーしました"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), server.url("/page1.html"));
    EXPECT_EQ(said([&] { vm().Clip_TitleURL(); }), QStringList{"記事タイトル・URLをクリップボードにコピーしました"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("首相会見\r\n") + server.url("/article"));

    struct Case {
        const char *page;
        QString copied;
        QString copiedSaid;
        QString bookmark;
    };
    for (const Case &c :
         {Case{"/page1.html", "ページ一\r\n" + server.url("/page1.html"),
               "タイトル・URLをクリップボードにコピーしました", "ページ一," + server.url("/page1.html")},
          Case{"/untitled.html", server.url("/untitled.html"), "URLをクリップボードにコピーしました",
               server.url("/untitled.html") + "," + server.url("/untitled.html")}}) {
        vm().GoMain();
        typeUrl(server.url(QLatin1String(c.page)));
        ASSERT_EQ(vm().Get_MenuNo(), 66) << c.page;
        EXPECT_EQ(said([&] { vm().Clip_TitleURL(); }), QStringList{c.copiedSaid}) << c.page;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied) << c.page;
        EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"このページをブックマークに登録しました"}) << c.page;
        EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"このページは既にブックマークにあります"}) << c.page;
        BookmarkList *pages = VoiceMenuProbe::pageBookmarks(vm());
        EXPECT_EQ(pages->Get_Params(pages->Get_Num()).join(u','), c.bookmark) << c.page;
    }
}

TEST_F(PageKeysTest, FindInAnArticleFindsLines)
{
    openArticle();
    scripted.findAnswers << QStringLiteral("段落");
    EXPECT_EQ(said([&] { vm().find(); }), QStringList{"3件です"});
    ASSERT_EQ(vm().Get_MenuNo(), 67);
    EXPECT_EQ(vm().Get_Item(2), QStringLiteral("次の段落です。"));
    vm().Select_(2, true, true, false);
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"読み上げ開始"});
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    // Reading starts at the hit's line.
    hush();
    EXPECT_EQ(said([&] { vm().Read_Message(); }).value(0).trimmed(), QStringLiteral("次の段落です。"));
}

} // namespace
