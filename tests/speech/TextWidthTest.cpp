#include "speech/SpeakRoutine.h"

#include <gtest/gtest.h>

namespace
{

TEST(WidenHankakuKana, WidensKatakanaAndJoinsTheirMarks)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ｶﾞｷﾞ"), QStringLiteral("ガギ")},
        {QStringLiteral("ﾊﾟﾋﾟﾌﾞ"), QStringLiteral("パピブ")},
        {QStringLiteral("ｳﾞｧｲｵﾘﾝ"), QStringLiteral("ヴァイオリン")},
        {QStringLiteral("ｦﾝｰｯ"), QStringLiteral("ヲンーッ")},
        // A mark that joins nothing is kept beside its kana, and a lone one is widened too.
        {QStringLiteral("ｱﾞﾏﾟ"), QStringLiteral("ア゛マ゜")},
        {QStringLiteral("ﾞﾟx"), QStringLiteral("゛゜x")},
        // Only katakana: the half-width punctuation, letters and anything else stay.
        {QStringLiteral("｡｢｣､･ABC 1"), QStringLiteral("｡｢｣､･ABC 1")},
        {QStringLiteral("ﾃｽﾄ😀"), QStringLiteral("テスト😀")},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(GlobalDef::Widen_HankakuKana(in), out) << in.toStdString();
}

TEST(FullWidth, TurnsEveryNarrowCharacterWide)
{
    EXPECT_EQ(GlobalDef::toFullWidth(QStringLiteral("Az09 !~\\¥｡｢ｶﾞ｣")),
              QStringLiteral("Ａｚ０９\u3000！～＼￥。「ガ」"));
    EXPECT_EQ(GlobalDef::toFullWidth(QStringLiteral("漢字　かな")), QStringLiteral("漢字　かな"));
}

TEST(ConvertLongHiragana, LeavesEveryTextWhole)
{
    const QString run21 = QString(21, QChar(u'あ'));
    EXPECT_EQ(GlobalDef::Convert_LongHiragana(run21), run21);
    // Long texts go to the IME in pieces; whatever comes back, nothing may be lost at the cuts, not
    // even a character made of two halves that straddles one.
    const QString longText = QString(89, QChar(u'か')) + QStringLiteral("😀") + QString(120, QChar(u'ん'));
    EXPECT_EQ(GlobalDef::Convert_LongHiragana(longText), longText);
}

} // namespace
