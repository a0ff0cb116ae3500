#include "speech/CharacterNames.h"
#include "speech/CShosaiYomi.h"

#include <gtest/gtest.h>

namespace {

QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

class CharacterNamesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dictionary = new CShosaiYomi;
        ASSERT_TRUE(dictionary->InitInstance(QStringLiteral(TOLVANE_DATA)));
    }
    static void TearDownTestSuite() { delete dictionary; }

    struct Case {
        const char *name;
        QString text;
        QString said;
    };
    static void expectNamed(const std::initializer_list<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(CharacterNames::named(c.text, *dictionary), c.said);
        }
    }

    static void expectSpoken(const std::initializer_list<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(CharacterNames::spoken(c.text, *dictionary), c.said);
        }
    }

    static inline CShosaiYomi *dictionary = nullptr;
};

// Each character of a line with nothing to say is named: CLDR's Japanese name first, then the
// dictionary's name for a symbol, then the Unicode name in katakana; runs counted, and a long line
// said no further than its first names.
TEST_F(CharacterNamesTest, ALineOfNothingToSayIsSaidAsTheNamesOfItsCharacters)
{
    expectNamed({
        {"CLDR's names before the dictionary's, the dictionary's before Unicode's", QStringLiteral("→※★"),
         QStringLiteral("右向き矢印、コメジルシ、クロボシ")},
        {"a run of four or more counted", QStringLiteral("★★★★★"), QStringLiteral("クロボシが5個")},
        {"runs of two and three said again", QStringLiteral("★★ ☆☆☆"),
         QStringLiteral("クロボシ、クロボシ、シロボシ、シロボシ、シロボシ")},
        {"marks with no letter before them", QString(200, QChar(0x0301)), QStringLiteral("結合文字が200個")},
        {"marks after a space stand alone too", u16(u"\u0301 \u0301"), QStringLiteral("結合文字、結合文字")},
        {"marks on a symbol belong to it", u16(u"★\u0301\u0316"), QStringLiteral("クロボシ")},
        {"a long-vowel mark and a full stop", QStringLiteral("ー。ー。"),
         QStringLiteral("チョーオン、句点、チョーオン、句点")},
        {"emoji by their Japanese names", QStringLiteral("😀🎉"), QStringLiteral("にっこり笑う、クラッカー")},
        {"characters newer than Qt's tables", QStringLiteral("🩷🩶🫨"),
         QStringLiteral("ピンクハート、グレイハート、シェーキングフェース")},
        {"a kanji no voice reads", u16(u"\U00031350\U00031350"), QStringLiteral("漢字、漢字")},
        {"what stands for text that could not be decoded", u16(u"\uFFFD\uFFFD"), QStringLiteral("置換文字、置換文字")},
        // No name the dictionaries have: one made from a related character's before English sounds.
        {"a suit by the symbol drawn", QStringLiteral("♡"), QStringLiteral("白いハート")},
        {"a circled letter", QStringLiteral("ⓐ"), QStringLiteral("丸囲みa")},
        {"a radical by its kanji's reading", QStringLiteral("⾚"), QStringLiteral("セキ")},
        // A visible character after what shows nothing, in one cluster with it, is never blank.
        {"after a Prepend character", u16(u"\u0600★"), QStringLiteral("クロボシ")},
        {"a skin tone after a space", u16(u" \U0001F3FB"), QStringLiteral("薄い肌色")},
        {"after a joiner and a selector", u16(u"\u200D\uFE0F★"), QStringLiteral("クロボシ")},
    });
    // Twice over: a face seen again past the names said is counted with the rest, not with its name.
    QString manyFaces;
    for (char32_t c = 0x1F600; c < 0x1F600 + CharacterNames::kMostNames + 5; ++c)
        manyFaces += QString::fromUcs4(&c, 1);
    const QString said = CharacterNames::named(manyFaces.repeated(2), *dictionary);
    EXPECT_EQ(said.count(QStringLiteral("、")), CharacterNames::kMostNames) << qPrintable(said);
    EXPECT_TRUE(said.endsWith(QStringLiteral("ほか40個"))) << qPrintable(said);
}

// What the eye sees as one character is one name, and runs are counted in such characters.
TEST_F(CharacterNamesTest, ASequenceIsOneName)
{
    const QString family = u16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    expectNamed({
        {"flags", QStringLiteral("🇯🇵").repeated(16), QStringLiteral("旗 日本が16個")},
        {"a flag CLDR has none for, by ICU's name of its region", QStringLiteral("🇪🇺🇶🇴"),
         QStringLiteral("旗 欧州連合、旗 オセアニア周辺地域")},
        {"a region's flag", u16(u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"),
         QStringLiteral("旗 スコットランド")},
        {"families", family.repeated(10), QStringLiteral("家族 男性 女性 女の子 男の子が10個")},
        {"skin tones, with and without a presentation selector", u16(u"👍🏻👍🏻\uFE0F👍🏿"),
         QStringLiteral("サムズアップ 薄い肌色、サムズアップ 薄い肌色、サムズアップ 濃い肌色")},
        {"keycaps", u16(u"1\uFE0F\u20E3#\uFE0F\u20E3"), QStringLiteral("囲み数字 1、囲み数字 ハッシュマーク")},
        {"a sequence newer than CLDR's names, by its parts", u16(u"\U0001F426\u200D\u2B1B"),
         QStringLiteral("鳥 黒四角特大")},
        {"half a flag", QStringLiteral("🇯"), QStringLiteral("J")},
    });
}

// A line that shows nothing to say is said as what it is, never handed over to be silent.
TEST_F(CharacterNamesTest, WhatShowsNothingIsSaidAsWhatItIs)
{
    expectNamed({
        {"an icon font's characters", u16(u"\uE000\uF8FF\U000F0000"), QStringLiteral("私用文字、私用文字、私用文字")},
        {"unassigned code points and noncharacters", u16(u"\u0378\uFDD0\U0010FFFF"),
         QStringLiteral("未定義文字、未定義文字、未定義文字")},
        {"zero-width spaces, joiners, bidi marks, a lone selector", u16(u"\u200B\u200D\u200E\u202E\u2060\uFE0F"),
         QStringLiteral("空白")},
        {"white space", u16(u" \t\u3000"), QStringLiteral("空白")},
        {"a lone surrogate", QString(QChar(0xD800)), QStringLiteral("空白")},
        {"invisible characters around a visible one", u16(u"\u200B★\u200E"), QStringLiteral("クロボシ")},
        {"nothing", QString(), QString()},
    });
}

// The head of a list's line (its number, the unread mark) does not hide a title with nothing else to say.
TEST_F(CharacterNamesTest, AHeadlineOfEmojiIsNamedAfterItsNumberAndMark)
{
    struct Case {
        QString text;
        QString said;
    };
    const Case cases[] = {
        {QStringLiteral("1 [未読]😀😀😀"), QStringLiteral("1 [未読]にっこり笑う、にっこり笑う、にっこり笑う")},
        {QStringLiteral("[未読]★★★★"), QStringLiteral("[未読]クロボシが4個")},
        {QStringLiteral("12 ★"), QStringLiteral("12 クロボシ")},
        {QStringLiteral("3 [未読]") + QStringLiteral("😀").repeated(100000),
         QStringLiteral("3 [未読]にっこり笑うが100000個")},
        {QStringLiteral("4 [未読]\u200B"), QStringLiteral("4 [未読]空白")},
        // Emoji that words surround are named where they stand: a headline with its date, the list's
        // announcement before its first headline, a title with words.
        {QStringLiteral("7 [未読]😀😀😀■4月2日10時50分"),
         QStringLiteral("7 [未読]にっこり笑う、にっこり笑う、にっこり笑う■4月2日10時50分")},
        {QStringLiteral("記事一覧メニューです(未読1件)、1 [未読]🇯🇵🇯🇵🇯🇵🇯🇵"),
         QStringLiteral("記事一覧メニューです(未読1件)、1 [未読]旗 日本が4個")},
        {QStringLiteral("5 [未読]新着😀 🎉\uFE0Fと❤\uFE0F"),
         QStringLiteral("5 [未読]新着にっこり笑う クラッカーと赤いハート")},
        // A keycap among words is one; a selector after a letter makes no emoji of it.
        {QStringLiteral("6 [未読]1\uFE0F\u20E3位はあ\uFE0F"), QStringLiteral("6 [未読]囲み数字 1位はあ\uFE0F")},
        // A title of symbols between its head and its date, or after the list's announcement.
        {QStringLiteral("9 [未読]★★★★■4月2日10時50分"), QStringLiteral("9 [未読]クロボシが4個■4月2日10時50分")},
        {QStringLiteral("記事一覧メニューです(未読1件)、1 [未読]★☆■名前:記者■4月2日"),
         QStringLiteral("記事一覧メニューです(未読1件)、1 [未読]クロボシ、シロボシ■名前:記者■4月2日")},
        {QStringLiteral("10 [未読]\u200B■4月2日"), QStringLiteral("10 [未読]空白■4月2日")},
        // Symbols among words are named where they stand; a number alone and a mark alone are said
        // as they are.
        {QStringLiteral("8 [未読]1→2★©"), QStringLiteral("8 [未読]1右向き矢印2クロボシ、著作権マーク")},
        {QStringLiteral("6 "), QStringLiteral("6 ")},
        {QStringLiteral("[未読]"), QStringLiteral("[未読]")},
        {QStringLiteral("★"), QStringLiteral("クロボシ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CharacterNames::spoken(c.text, *dictionary), c.said) << qPrintable(c.text.left(20));
}

// Among words, each symbol and emoji a voice would pass over is named where it stands, runs counted
// as a line of symbols is, however many runs the text has; what the reading rules read, and the mark
// the program joins a headline's date with, stay as they are.
TEST_F(CharacterNamesTest, SymbolsAmongWordsAreNamedWhereTheyStand)
{
    expectSpoken({
        {"a rating", QStringLiteral("評価は★★★☆☆です"),
         QStringLiteral("評価はクロボシ、クロボシ、クロボシ、シロボシ、シロボシです")},
        {"a star before a number", QStringLiteral("ホテル★5つ"), QStringLiteral("ホテルクロボシ5つ")},
        {"an arrow", QStringLiteral("株価→上昇"), QStringLiteral("株価右向き矢印、上昇")},
        // A name runs into no word after it (☂雨 is no 傘雨), but a currency's makes one with it.
        {"a name before a word", QStringLiteral("☂雨と₩安"), QStringLiteral("傘、雨とウォン安")},
        {"a text-style emoji", QStringLiteral("愛❤してる"), QStringLiteral("愛赤いハートしてる")},
        {"marks and signs", QStringLiteral("※注意、©2024、$3と€5、楽しい♪"),
         QStringLiteral("コメジルシ、注意、著作権マーク2024、ドル3とユーロ5、楽しいハチブ音符")},
        {"read by the reading rules or by Open JTalk", QStringLiteral("〒100-0001、¥100、3×4、10%、+5、5℃、♂"),
         QStringLiteral("〒100-0001、¥100、3×4、10%、+5、5℃、♂")},
        // Signs read as minus before a number, and the fraction slash between digits.
        {"signs of numbers", QStringLiteral("▲3.5%、△１，０００円、−5℃、2⁄3"),
         QStringLiteral("▲3.5%、△１，０００円、−5℃、2⁄3")},
        {"the marks the program joins a headline with", QStringLiteral("見出し■名前:太郎■10月15日16時52分"),
         QStringLiteral("見出し■名前:太郎■10月15日16時52分")},
        {"a square of the text", QStringLiteral("■特集"), QStringLiteral("黒四角、特集")},
        {"a text-style hand with a skin tone", QStringLiteral("ピース✌🏻です"),
         QStringLiteral("ピースVサイン 薄い肌色です")},
        {"a run of them", QStringLiteral("✌🏻✌🏻✌🏻✌🏻です"),
         QStringLiteral("Vサイン 薄い肌色が4個です")},
        {"a joined sequence", u16(u"虹\U0001F3F3\u200D\U0001F308です"), QStringLiteral("虹レインボーフラッグです")},
        {"digits with a selector are digits", u16(u"2\uFE0F0\uFE0F2\uFE0F6\uFE0F年"),
         u16(u"2\uFE0F0\uFE0F2\uFE0F6\uFE0F年")},
        {"a keycap before a number", u16(u"第1\uFE0F\u20E32位"), QStringLiteral("第囲み数字 1 2位")},
        {"after what shows nothing", u16(u"あ\u0600★い"), u16(u"あ\u0600クロボシい")},
        // An icon font's character, and one the fonts show before the character tables know it.
        {"what no voice can read", u16(u"新型\uE000登場\U000F0000と\u0378\u0378です"),
         QStringLiteral("新型私用文字、登場私用文字と未定義文字、未定義文字です")},
    });
    // Every run of a long line is named, not only the first ones.
    const QString said = CharacterNames::spoken(QStringLiteral("あ😀").repeated(200), *dictionary);
    EXPECT_EQ(said.count(QStringLiteral("にっこり笑う")), 200);
    EXPECT_FALSE(said.contains(QStringLiteral("😀")));
}

} // namespace
