#include "speech/EnglishKana.h"
#include "speech/EspeakSynth.h"
#include "speech/OpenJTalkText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// What open_jtalk is given for texts it read wrongly as they were written: it spelled the program's
// name and Latin words, said タス for +, dropped the から of a range, read a time as two numbers, a
// minus and 〇 as pauses, and the 分 of a fraction or a batting average as フン.
TEST(OpenJTalkReading, RewritesWhatOpenJTalkReadsWrongAndLeavesTheRest)
{
    struct Case {
        const char *text;
        const char *given;
    };
    const Case cases[] = {
        {"Tolvaneへようこそ。", "トルベインへようこそ。"},
        {"「ヘルプ」：ヘルプの話題の一覧を開きます。", "「ヘルプ」:ヘルプの話題の一覧を開きます。"},
        {"コントロール+B：今の記事をWEBブラウザで開きます。",
         "コントロールプラスビー:今の記事をウェブブラウザで開きます。"},
        {"OpenAIとJGLUE", "オープンエーアイとジェイグルー"},
        {"容量は5000mAhです", "容量は5000ミリアンペアアワーです"},
        {"12月26日~1月5日", "12月26日から1月5日"},
        {"東京〜新大阪間", "東京から新大阪間"},
        {"１０：００、21:30、9:05:07", "10時、21時30分、9時5分7秒"},
        {"−5℃と3m", "マイナス5ドと3メートル"},
        {"〇〇市の髙橋さん", "マルマル市の高橋さん"},
        {"約3分の1、打率3割2分", "約3ぶんの1、打率3割2ぶ"},
        // Acronyms of capitals stay for Open JTalk to spell (or to read as it knows them); a letter
        // alone gets its name.
        {"NHKとTV、JR東日本、Zキー", "NHKとTV、JR東日本、ゼットキー"},
        // Numbers, counters, kanji and marks it pauses at are its own.
        {"2024年7月7日に1,500円、3.5%、3×4", "2024年7月7日に1,500円、3.5パーセント、3×4"},
        {"東京・大阪/名古屋", "東京・大阪/名古屋"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenJTalkText::spoken(QString::fromUtf8(c.text)), QString::fromUtf8(c.given)) << c.text;
}

TEST(OpenJTalkReading, EnglishWordsAreSaidInKatakanaFromTheirPhonemes)
{
    struct Case {
        const char *word;
        const char *phonemes; // as espeak-ng's English voice gives them
        const char *kana;
    };
    const Case cases[] = {
        {"computer", "k@mpj'u:t3", "コンピューター"}, // the spelled o for the schwa, m before p as ン
        {"station", "st'eIS@n", "ステーション"},
        {"question", "kw'EstS@n", "クウェスチョン"},
        {"atom", "'at@m", "アトム"},
        {"little", "l'It@L", "リトル"},
        {"check", "tS'Ek", "チェック"},
        {"cat", "k'at", "キャット"},
        {"think", "T'INk", "シンク"},
        {"news", "nj'u:z", "ニューズ"},
        {"play", "pl'eI", "プレイ"},
        {"power", "p'aU3r-", "パワー"},
        {"wireless", "w'aI@l@s", "ワイアレス"}, // a silent vowel letter inside: the schwa's e counted from the end
        {"careless", "k'e@l@s", "ケアレス"},
        {"sports", "sp'o@ts", "スポーツ"}, // t and s with no vowel between: ツ
        {"cats", "k'ats", "キャッツ"},
        {"x", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EnglishKana::fromPhonemes(QString::fromUtf8(c.word), QString::fromUtf8(c.phonemes)),
                  QString::fromUtf8(c.kana))
            << c.word;
}

TEST(OpenJTalkReading, ALatinWordNoTableKnowsIsSaidNotSpelled)
{
    if (!EspeakSynth::initialize())
        GTEST_SKIP() << "espeak-ng cannot start here";
    const QString given = OpenJTalkText::spoken(QStringLiteral("新しいcomputerとHello World"));
    EXPECT_EQ(given, QStringLiteral("新しいコンピューターとヘロー ワールド"));
}

// A Japanese text cut short by a key (a stop) leaves espeak-ng as it was: the next word asked for
// is read as itself, not after what was left of the text ("Chinese letter, P, I, N, K").
TEST(OpenJTalkReading, AWordAfterATextCutShortIsReadAsItself)
{
    if (!EspeakSynth::initialize())
        GTEST_SKIP() << "espeak-ng cannot start here";
    EspeakSynth::Settings settings;
    settings.voice = QByteArrayLiteral("ja");
    int pieces = 0;
    EspeakSynth::synthesize(QStringLiteral("本日は晴天なり。").repeated(8), settings,
                            [&](const qint16 *, int) { return ++pieces < 2; });
    EXPECT_EQ(EnglishKana::reading(u"pink"), QStringLiteral("ピンク"));
}

// Hints read their Latin words on the key path while espeak-ng may be making a long text for the
// voice: a word read before is read again at once, whatever espeak-ng is doing.
TEST(OpenJTalkReading, AWordReadBeforeDoesNotWaitForABusyEspeak)
{
    if (!EspeakSynth::initialize())
        GTEST_SKIP() << "espeak-ng cannot start here";
    const QString first = EnglishKana::reading(u"computer");
    ASSERT_FALSE(first.isEmpty());
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    // A synthesis that holds espeak-ng until told, as a long text does.
    std::thread busy([&] {
        EspeakSynth::Settings settings;
        settings.voice = QByteArrayLiteral("ja");
        EspeakSynth::synthesize(QStringLiteral("長い記事の本文です。"), settings, [&](const qint16 *, int) {
            inside = true;
            while (!release)
                std::this_thread::yield();
            return false;
        });
    });
    while (!inside)
        std::this_thread::yield();
    auto again = std::async(std::launch::async, [] { return EnglishKana::reading(u"computer"); });
    const bool answered = again.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release = true;
    busy.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(again.get(), first);
}

} // namespace
