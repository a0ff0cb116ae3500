#include "ListFixture.h"

#include "core/GlobalState.h"
#include "core/MigemoDict.h"

#include <memory>

namespace {

// Twelve news sources to search, with the system's Migemo dictionary at hand.
class FindTest : public ListFixture
{
protected:
    enum class Migemo { None, Installed, Missing };

    void SetUp() override
    {
        addSources({"朝日の友", "北海日報", "東京新聞", "Daily Sun", "記号の研究", "港だより", "山の便り", "c++ news",
                    "東京タイムズ", "cc journal", "a.b weekly", "axb weekly"});
        menuDialogs = &scripted;
        startQuietly();
        vm().JumpNewsSource();
        at(1);
        forget();
    }
    ~FindTest() override
    {
        GlobalState::instance().MigemoHandle = nullptr;
        GlobalState::instance().MigemoAnswered = false;
    }

    // The dictionary as the window opens it: answered when its test query finds 記号.
    void useMigemo(Migemo which)
    {
        GlobalState &g = GlobalState::instance();
        if (which == Migemo::None) {
            g.MigemoHandle = nullptr;
            g.MigemoAnswered = false;
            return;
        }
        dict = std::make_unique<MigemoDict>(which == Migemo::Installed ? MigemoDict::SystemDictionary
                                                                       : data.filePath(QStringLiteral("no-dict")));
        g.MigemoHandle = dict.get();
        g.MigemoAnswered = dict->query(QStringLiteral("kigou")).contains(QStringLiteral("記号"));
    }
    QStringList findFor(const QString &typed)
    {
        scripted.findAnswers << typed;
        return said([&] { vm().find(); });
    }

    std::unique_ptr<MigemoDict> dict;
};

TEST_F(FindTest, TheInstalledDictionaryAnswersRomaji)
{
    useMigemo(Migemo::Installed);
    ASSERT_TRUE(GlobalState::instance().MigemoAnswered);
}

TEST_F(FindTest, HitsAreFoundInTheCurrentList)
{
    const QString longText(10000, u'a');
    const QString loneSurrogate = QString(QChar(0xD800)) + QStringLiteral("京");
    struct Case {
        const char *what;
        QString typed;
        Migemo migemo;
        qint16 menu;
        qint32 cursor;
        QStringList items; // of the result menu
        QString said;
    };
    const QStringList tokyo{"東京新聞", "東京タイムズ"};
    const QList<Case> cases{
        {"two hits", "東京", Migemo::None, 67, 0, tokyo, "2件です"},
        {"romaji", "toukyou", Migemo::Installed, 67, 0, tokyo, "2件です"},
        {"full width bypasses Migemo", "ｔｏｕｋｙｏｕ", Migemo::Installed, 1, 1, {}, "見つかりません"},
        {"one hit", "kigou", Migemo::Installed, 1, 5, {}, "5 記号の研究"},
        {"plus signs are literal", "c++", Migemo::Installed, 1, 8, {}, "8 c++ news"},
        {"a full stop is literal, case ignored", "A.B", Migemo::None, 1, 11, {}, "11 a.b weekly"},
        {"missing dictionary", "toukyou", Migemo::Missing, 1, 1, {}, "見つかりません"},
        {"no hit", "zzz", Migemo::Installed, 1, 1, {}, "見つかりません"},
        {"lone surrogate", loneSurrogate, Migemo::Installed, 1, 1, {}, "見つかりません"},
        {"very long text", longText, Migemo::Installed, 1, 1, {}, "見つかりません"},
    };
    for (const Case &c : cases) {
        useMigemo(c.migemo);
        vm().JumpNewsSource();
        at(1);
        const QStringList heard = findFor(c.typed);
        EXPECT_EQ(heard, QStringList{c.said}) << c.what;
        EXPECT_EQ(vm().Get_MenuNo(), c.menu) << c.what;
        EXPECT_EQ(vm().Get_Index(), c.cursor) << c.what;
        if (c.menu == 67) {
            EXPECT_EQ(items(), c.items) << c.what;
        }
    }
}

TEST_F(FindTest, CancelledAndEmptyEntries)
{
    // Nothing typed before any search: not a word.
    EXPECT_TRUE(findFor(QString()).isEmpty());
    EXPECT_EQ(vm().Get_MenuNo(), 1);
    EXPECT_EQ(findFor(ScriptedDialogs::Cancel), QStringList{"キャンセル"});
    EXPECT_TRUE(GlobalState::instance().DlgResult2.isEmpty());

    // An empty entry repeats the last search in the menu now current.
    findFor(QStringLiteral("東京"));
    vm().GoBack();
    vm().m_bmlist2->Add({QStringLiteral("東京新聞"), QString()});
    vm().m_bmlist2->Add({QStringLiteral("山の便り"), QString()});
    vm().JumpNBookMark();
    ASSERT_EQ(vm().Get_MenuNo(), 3);
    at(2);
    EXPECT_EQ(findFor(QString()), QStringList{"1 東京新聞"});
    EXPECT_EQ(vm().Get_MenuNo(), 3);
}

TEST_F(FindTest, EnterOnAHitActsOnItsItemInTheSearchedList)
{
    findFor(QStringLiteral("東京"));
    at(2);
    vm().Entry(false, false);
    EXPECT_EQ(vm().Get_MenuNo(), 64);
    EXPECT_EQ(vm().Get_SourceIdx(), 9);
    vm().GoBack();
    EXPECT_EQ(vm().Get_MenuNo(), 1);
    EXPECT_EQ(vm().Get_Index(), 9);
}

TEST_F(FindTest, DoubleEnterOnAHitBookmarksItsItem)
{
    findFor(QStringLiteral("東京"));
    at(2);
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"指定のニュースソースをブックマークに登録しました"});
    EXPECT_EQ(vm().Get_MenuNo(), 1);
    EXPECT_EQ(vm().Get_Index(), 9);
    findFor(QString());
    at(2);
    EXPECT_EQ(said([&] { vm().Special(); }), QStringList{"そのニュースソースは既にブックマークにあります"});
    EXPECT_EQ(rowsOf(QStringLiteral("nbookmark.list"), 2), QStringList{"東京タイムズ,"});
}

TEST_F(FindTest, AHitIsFoundByItsTextOnceTheListChangedLength)
{
    struct Case {
        const char *what;
        QString hitText;
        qint16 menu;
        QString said;
    };
    for (const Case &c : {Case{"text still there", "東京タイムズ", 64, ""},
                          Case{"text gone", "東京ラジオ", 1, "項目が見つかりません"}}) {
        vm().JumpNewsSource();
        findFor(QStringLiteral("東京"));
        ASSERT_EQ(vm().Get_MenuNo(), 67);
        VoiceMenuProbe::findCount(vm()) = 11;
        VoiceMenuProbe::items(vm())[1] = c.hitText;
        at(2);
        const QStringList heard = said([&] { vm().Entry(false, false); });
        EXPECT_EQ(vm().Get_MenuNo(), c.menu) << c.what;
        if (c.menu == 64) {
            EXPECT_EQ(vm().Get_SourceIdx(), 9) << c.what;
        } else {
            EXPECT_EQ(heard, QStringList{c.said}) << c.what;
        }
    }
}

TEST_F(FindTest, DeleteOnAHitKeepsTheSearchedMenuForTheNextBack)
{
    writeList(QStringLiteral("bookmark.list"), {});
    for (const char *name : {"東京新聞", "朝日の友", "東京タイムズ"})
        vm().m_bmlist->Add({QString::fromUtf8(name), QStringLiteral("政治"), QString()});
    vm().JumpBookMark();
    at(2);
    findFor(QStringLiteral("東京"));
    ASSERT_EQ(vm().Get_MenuNo(), 67);
    at(2);
    EXPECT_EQ(said([&] { vm().Delete(); }), QStringList{"指定のブックマークを削除しました"});
    EXPECT_EQ(vm().Get_MenuNo(), 2);
    EXPECT_EQ(items(), (QStringList{"東京新聞 政治", "朝日の友 政治"}));
    EXPECT_EQ(rowsOf(QStringLiteral("bookmark.list"), 3), (QStringList{"東京新聞,政治,", "朝日の友,政治,"}));
    vm().GoBack();
    EXPECT_EQ(vm().Get_MenuNo(), 2);
    EXPECT_EQ(vm().Get_Index(), 2);
    vm().GoBack();
    EXPECT_EQ(vm().Get_MenuNo(), 0);
}

} // namespace
