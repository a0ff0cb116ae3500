#include "MenuFixture.h"

#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "sources/CNewsSource.h"
#include "speech/SpeakRoutine.h"
#include "webtext/CMessageData.h"
#include "webtext/LineType.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Two sources of the rule-file plug-in: a morning paper with two categories (the second cannot be
// downloaded) and a sports paper whose article holds a link. The morning paper logs the list calls
// it receives.
const char *const kPaper = "SourceName=朝刊\n"
                           "CallLog=paper-calls.txt\n"
                           "Category=政治\n"
                           "Item=首相会見|http://127.0.0.1/p1|首相が会見した。質問は十問だった。\n"
                           "Item=予算成立|http://127.0.0.1/p2|__NO_READ__ 予算の記事\n"
                           "Item=国会閉会|http://127.0.0.1/p3|国会が閉じた。\n"
                           "Category=経済\n"
                           "Broken=1\n";
const char *const kSports = "SourceName=スポーツ\n"
                            "Category=野球\n"
                            "Item=優勝決定|http://127.0.0.1/s1|優勝が決まった。<p><a "
                            "href=\"http://127.0.0.1/more\">詳しい記事</a></p>\n"
                            "Item=速報|http://127.0.0.1/s2|\n";

// The user's road from the main menu to an article, as the window drives the voice menu: cursor
// moves, Enter, Back, and the main loop's ticks that hand the next line over once speech is done.
class ArticleRoadTest : public MenuFixture
{
protected:
    struct Line {
        QString text;
        qint16 kind;
        bool operator==(const Line &o) const { return text == o.text && kind == o.kind; }
    };

    void SetUp() override
    {
        ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        data.writeFile(QStringLiteral("param/ns_paper.param"), kPaper);
        data.writeFile(QStringLiteral("param/ns_sports.param"), kSports);
        startQuietly();
        ASSERT_EQ(vm().m_news_s->Get_SourceList(), (QStringList{"朝刊", "スポーツ"}));
    }

    QStringList back()
    {
        return said([&] {
            GlobalDef::Stop_Speak();
            vm().GoBack();
        });
    }
    // Main-loop ticks until one hands nothing over; every line read, with its kind.
    QList<Line> readAll()
    {
        QList<Line> lines;
        for (int tick = 0; tick < 100; ++tick) {
            hush();
            const int before = rig.engine.spoken().size();
            const bool handed = vm().Read_Message();
            // The end message is a menu text, spoken as kind 0.
            const qint16 kind = handed ? GlobalState::instance().CurLineType : qint16(0);
            for (int i = before; i < rig.engine.spoken().size(); ++i)
                lines.append({rig.engine.spoken()[i].text, kind});
            if (!handed)
                break;
        }
        return lines;
    }
    // The sports paper's article, with a link line read as its scheme name at a pitch of its own.
    void openSportsArticle()
    {
        setting(34, "1");
        setting(53, "2");
        setting(3, "5");
        choose(1);
        choose(2);
        choose(1);
        choose(1);
    }
    // The morning paper's list calls so far, in order.
    QStringList paperListCalls() const
    {
        return QString::fromUtf8(data.readFile(QStringLiteral("paper-calls.txt"))).split(u'\n', Qt::SkipEmptyParts);
    }
    // One tick of the main loop after the speech ended.
    QStringList tick()
    {
        return said([&] { vm().Read_Message(); });
    }
};

TEST_F(ArticleRoadTest, FromTheMainMenuToAnArticleAndBackWithTheCursors)
{
    EXPECT_EQ(choose(1), (QStringList{"1 ニュースソース一覧", "ニュースソースメニューです"}));
    EXPECT_EQ(choose(1).last(), "カテゴリメニューです");
    EXPECT_EQ(vm().Get_SourceIdx(), 1);
    EXPECT_EQ(vm().Get_ItemNum(), 2);

    // Enter on a category: its list, the unread count and the first unread headline in one text.
    const QString connector = CStringTable::instance().Get_(2);
    EXPECT_EQ(choose(1).last(), "記事一覧メニューです(未読3件)" + connector + "1 [未読]首相会見");
    EXPECT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(vm().Get_Item(3), "[未読]国会閉会");

    // The article opens announced by its line count; reading starts after the title line.
    const QStringList opened = said([&] { vm().Entry(false, false); });
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    const qint32 lineCount = vm().m_mdata->Get_MessageMaxNum();
    EXPECT_EQ(opened, QStringList{"この記事は" + QString::number(lineCount) + "文です。"});
    EXPECT_TRUE(vm().IsReadable());
    EXPECT_TRUE(vm().IsReading());
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_TRUE(host.calls.contains("text " + vm().m_mdata->Get_OrgMessagesText(false)));
    EXPECT_EQ(vm().Get_KijiTitle(), "首相会見");

    const QList<Line> heard = readAll();
    QList<Line> expected;
    for (qint32 i = 2; i <= lineCount; ++i) {
        qint32 idx = i;
        const QString text = vm().m_mdata->Get_OrgMessage(idx);
        if (!text.trimmed().isEmpty())
            expected.append({text, vm().m_mdata->Get_LineType(i)});
    }
    expected.append({"読み上げ完了", 0});
    EXPECT_EQ(heard, expected);
    ASSERT_GE(heard.size(), 3);
    EXPECT_EQ(heard[0].text.trimmed(), "首相が会見した。");
    EXPECT_EQ(heard[1].text.trimmed(), "質問は十問だった。");
    EXPECT_FALSE(vm().IsReadable());
    EXPECT_EQ(vm().Get_Index(), lineCount);

    // Back: the same list, the read article's mark gone, the cursor on it; the plug-in not asked.
    const QStringList asked = paperListCalls();
    ASSERT_TRUE(asked.contains("Get_NewsList 1"));
    EXPECT_EQ(back(), QStringList{"記事一覧メニューです"});
    EXPECT_EQ(paperListCalls(), asked);
    EXPECT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(vm().Get_Item(1), "首相会見");
    EXPECT_EQ(vm().Get_Item(2), "[未読]予算成立");
    EXPECT_EQ(vm().m_news_s->IsRead(1, 1, 1), 1);

    EXPECT_EQ(back(), QStringList{"カテゴリメニューです"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(said([&] { vm().Select_(1, false, false, false); }), QStringList{"2 経済"});
    EXPECT_EQ(back(), QStringList{"ニュースソースメニューです"});
    EXPECT_EQ(vm().Get_Index(), 1);
    EXPECT_EQ(back(), QStringList{"メインメニューです"});
    EXPECT_EQ(vm().Get_Index(), 1);

    // The headline list asked afresh counts the read article.
    choose(1);
    choose(1);
    EXPECT_EQ(choose(1).last(), "記事一覧メニューです(未読2件)" + connector + "2 [未読]予算成立");
    EXPECT_EQ(paperListCalls().mid(asked.size()), (QStringList{"Make_NewsList 1", "Get_NewsList 1"}));
}

TEST_F(ArticleRoadTest, ANoReadArticleAFailedListAndAnEmptyArticle)
{
    choose(1);
    choose(1);
    // The headline list's download fails: said, and the categories stay.
    EXPECT_EQ(choose(2), (QStringList{"2 経済", "記事リストのダウンロードに失敗しました"}));
    EXPECT_EQ(vm().Get_MenuNo(), 64);

    choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    // An article with nothing to read is not opened; the list comes afresh with its unread count.
    EXPECT_EQ(choose(2), (QStringList{"2 [未読]予算成立", "(未読2件)"}));
    EXPECT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_EQ(vm().Get_Index(), 2);
    EXPECT_EQ(vm().Get_Item(2), "予算成立");
    EXPECT_TRUE(host.calls.contains("Update_List"));

    // An article whose download brings nothing cannot be read: that is said, and the list stays.
    vm().GoMain();
    choose(1);
    choose(2);
    choose(1);
    EXPECT_EQ(choose(2).last(), QStringLiteral("記事本文の解析に失敗しました"));
    EXPECT_EQ(vm().Get_MenuNo(), 65);
    EXPECT_FALSE(vm().IsMenuFixed());
    EXPECT_FALSE(vm().IsReadable());
}

TEST_F(ArticleRoadTest, ReadingStoppedAndResumedWithTheLineKinds)
{
    // Link lines fetched as their address, read as its scheme name.
    setting(34, "1");
    setting(53, "2");
    choose(1);
    choose(2);
    choose(1);
    choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    const qint32 lineCount = vm().m_mdata->Get_MessageMaxNum();
    qint32 linkLine = 0;
    for (qint32 i = 1; i <= lineCount; ++i) {
        if (vm().m_mdata->Get_LineType(i) == LineType::Link)
            linkLine = i;
    }
    ASSERT_GT(linkLine, 2);

    // One line, then Back stops reading and the user stays in the article.
    const QStringList first = tick();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(back(), QStringList{"読み上げ停止"});
    EXPECT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_FALSE(vm().IsReadable());
    EXPECT_TRUE(tick().isEmpty());

    // Enter starts again with the line where reading stopped.
    EXPECT_EQ(said([&] { vm().Entry(false, false); }), QStringList{"読み上げ開始"});
    const QList<Line> heard = readAll();
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.first().text, first.first());
    // The link line is read as its scheme name, in its own kind.
    EXPECT_TRUE(heard.contains(Line{"http", LineType::Link}));
    EXPECT_EQ(heard.last(), (Line{"読み上げ完了", 0}));

    // Reading off: Back leaves the article for the list.
    EXPECT_EQ(back(), QStringList{"記事一覧メニューです"});
    EXPECT_EQ(vm().Get_MenuNo(), 65);
}

TEST_F(ArticleRoadTest, EachLineReadHintsTheNextLastAsItWillBeSpoken)
{
    openSportsArticle();
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    forget();
    // Each tick's hints, and the line it spoke: a blank line says nothing.
    struct Tick {
        QList<RecordingEngine::Prepared> hints;
        std::optional<RecordingEngine::Utterance> line;
    };
    QList<Tick> ticks;
    for (int n = 0; n < 100; ++n) {
        hush();
        const qsizetype spokenBefore = rig.engine.spoken().size();
        const qsizetype hintsBefore = rig.engine.prepared().size();
        const bool handed = vm().Read_Message();
        if (!handed) {
            ASSERT_EQ(rig.engine.texts().mid(spokenBefore), QStringList{"読み上げ完了"});
            break;
        }
        Tick tick{rig.engine.prepared().mid(hintsBefore), std::nullopt};
        ASSERT_LE(rig.engine.spoken().size(), spokenBefore + 1);
        if (rig.engine.spoken().size() > spokenBefore)
            tick.line = rig.engine.spoken().last();
        ticks.append(tick);
    }
    ASSERT_GE(ticks.size(), 3);
    bool linkHinted = false;
    for (qsizetype i = 0; i + 1 < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<RecordingEngine::Utterance> &next = ticks[i + 1].line;
        if (!ticks[i].line || !next)
            continue;
        ASSERT_FALSE(ticks[i].hints.isEmpty());
        const RecordingEngine::Prepared &likeliest = ticks[i].hints.first();
        EXPECT_EQ(likeliest.text, next->text);
        EXPECT_EQ(likeliest.engine, next->engine);
        EXPECT_EQ(likeliest.pitch, next->pitch);
        // Hinted while a line of another pitch was heard, and that pitch left alone.
        if (likeliest.text == "http") {
            linkHinted = true;
            EXPECT_NE(likeliest.pitch, ticks[i].line->pitch);
        }
    }
    EXPECT_TRUE(linkHinted);
}

// The answers to the keys that move in an article are hinted once a line is said, so each key finds
// its answer ready: whatever the key, what it says was among the hints given just before.
TEST_F(ArticleRoadTest, EveryMoveInAnArticleSaysWhatWasHintedBeforeIt)
{
    openSportsArticle();
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    readAll();
    ASSERT_FALSE(vm().IsReadable());
    ASSERT_GT(vm().m_mdata->Get_NextLink(true), 0);

    struct Key {
        const char *name;
        std::function<void()> press;
    };
    const Key home{"Home", [&] { vm().Go_First(); }};
    const Key end{"End", [&] { vm().Go_Bottom(); }};
    const Key up{"Up", [&] { vm().Select_(-1, false, false, false); }};
    const Key down{"Down", [&] { vm().Select_(1, false, false, false); }};
    const Key tab{"Tab", [&] { vm().Jump_NextLink(false); }};
    const Key space{"Space", [&] { vm().Jump_NextParagraph(false); }};
    // Over the link and the paragraphs, past the last of each, past the last line and back up.
    const Key walk[] = {home, tab, tab, home, space, space, space, end, down, up, up, home, up, down, down};
    QSet<QString> answers;
    home.press();
    // A key that says no line (nothing found) gives no hints: those before it still stand.
    QList<RecordingEngine::Prepared> hints = rig.engine.prepared();
    for (const Key &key : walk) {
        SCOPED_TRACE(key.name);
        forget();
        key.press();
        ASSERT_FALSE(rig.engine.spoken().isEmpty());
        const RecordingEngine::Utterance &said = rig.engine.spoken().first();
        answers.insert(said.text);
        EXPECT_TRUE(std::any_of(hints.cbegin(), hints.cend(), [&](const RecordingEngine::Prepared &h) {
            return h.text == said.text && h.engine == said.engine && h.pitch == said.pitch;
        })) << qPrintable(said.text);
        // The article ends with a blank line: End says the last line with text, and a step on from
        // there that the text has ended.
        if (key.name == std::string("End")) {
            EXPECT_EQ(said.text, "http://127.0.0.1/more");
        }
        if (!rig.engine.prepared().isEmpty())
            hints = rig.engine.prepared();
    }
    // The walk met every kind of answer.
    for (const char *answer : {"これよりあとにリンクはありません", "これよりあとに段落はありません", "サイカギョー"})
        EXPECT_TRUE(answers.contains(QString::fromUtf8(answer))) << answer;
    EXPECT_TRUE(
        std::any_of(answers.cbegin(), answers.cend(), [](const QString &a) { return a.contains("文スキップ、"); }));
}

TEST_F(ArticleRoadTest, ALongArticleInASourceWithoutReadMarks)
{
    // A source of its own library that keeps no read marks, first in the list, with an article
    // past the line model's 64 KB.
    ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_plain")));
    const QString longText = QStringLiteral("あいうえお。").repeated(8000);
    data.writeFile(
        QStringLiteral("ns_plain.table"),
        ("SourceName=長文\nOptions=||1\nCategory=全文\nItem=長い記事|http://127.0.0.1/l1|" + longText + "\n").toUtf8());
    startQuietly();
    choose(1);
    choose(1);
    const QStringList list = choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 65);
    // No unread count and no marks in such a source.
    EXPECT_FALSE(list.last().contains("未読")) << list.last().toStdString();
    EXPECT_EQ(vm().Get_Item(1), "長い記事");

    const QStringList opened = choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    EXPECT_EQ(opened.last(), "64KBを超える部分は読めません。この記事は" +
                                 QString::number(vm().m_mdata->Get_MessageMaxNum()) + "文です。");
    // Spoken progress was kept quiet while the lines were built, and only then.
    const qsizetype on = host.calls.indexOf("progress mute on");
    ASSERT_GE(on, 0);
    EXPECT_EQ(host.calls.value(on + 1), "progress mute off");
}

TEST_F(ArticleRoadTest, InScreenReaderModeLinesAreNotReadByThemselves)
{
    // Every text goes to the screen reader (here the clipboard) and counts as spoken at once.
    GlobalState::instance().ScreenReaderMode = true;
    choose(1);
    choose(1);
    choose(1);
    choose(1);
    ASSERT_EQ(vm().Get_MenuNo(), 66);
    const int handed = rig.starts;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(vm().Read_Message());
    EXPECT_EQ(rig.starts, handed);
    EXPECT_EQ(vm().Get_Index(), 1);

    // The user moves through the lines with the arrows.
    vm().Select_(1, false, false, false);
    EXPECT_EQ(rig.starts, handed + 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("首相が会見した。"));
    // The blank line after the title is passed over.
    EXPECT_EQ(vm().Get_Index(), 3);

    // Enter with reading off only repeats what was said, and reading stays off.
    vm().Stop_Read();
    QGuiApplication::clipboard()->clear();
    vm().Entry(false, false);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("首相が会見した。"));
    EXPECT_FALSE(vm().IsReadable());
    EXPECT_FALSE(vm().Read_Message());
}

} // namespace
