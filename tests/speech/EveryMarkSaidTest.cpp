#include "speech/CShosaiYomi.h"
#include "speech/CharacterNames.h"
#include "speech/EspeakSynth.h"
#include "speech/EspeakWorker.h"

#include <gtest/gtest.h>

#include <iostream>

#include <unicode/uchar.h>

namespace {

// Every mark of the BMP (ICU's punctuation and symbols), placed between two words as in "東京★大阪",
// goes the way a line goes to the fallback voice (CharacterNames, then the kana espeak-ng is given),
// and espeak-ng's own phonemes of that must hold no English: it spells what it cannot join into a
// Japanese word ("Japanese letter" for each kana around a dash, "hash" for "#", a script's name for
// its punctuation), which the listener hears as noise in place of the words.
TEST(EveryMark, IsNeverSpelledByTheFallbackVoice)
{
    if (!EspeakSynth::initialize())
        GTEST_SKIP() << "espeak-ng cannot start here";
    CShosaiYomi dictionary;
    ASSERT_TRUE(dictionary.InitInstance(QStringLiteral(TOLVANE_DATA)));
    std::atomic<quint64> none{0};
    EspeakWorker worker(&none);
    QStringList spelled;
    int marks = 0;
    for (char32_t c = 0x21; c < 0x10000; ++c) {
        const int8_t type = u_charType(UChar32(c));
        const bool mark = (type >= U_DASH_PUNCTUATION && type <= U_OTHER_PUNCTUATION) ||
                          (type >= U_MATH_SYMBOL && type <= U_OTHER_SYMBOL) || type == U_INITIAL_PUNCTUATION ||
                          type == U_FINAL_PUNCTUATION;
        if (!mark)
            continue;
        ++marks;
        const QString text = QStringLiteral("東京") + QString::fromUcs4(&c, 1) + QStringLiteral("大阪");
        const QString given = worker.prepare(CharacterNames::spoken(text, dictionary), true);
        const QString phonemes = EspeakSynth::phonemes(given, QByteArrayLiteral("ja"));
        if (phonemes.contains(QStringLiteral("(en)")))
            spelled.append(QStringLiteral("U+%1 %2: given %3, said %4")
                               .arg(QString::number(uint(c), 16).toUpper(), QString::fromUcs4(&c, 1), given, phonemes));
    }
    std::cout << marks << " marks between words, " << spelled.size() << " spelled\n";
    EXPECT_GT(marks, 4000);
    EXPECT_TRUE(spelled.isEmpty()) << spelled.size() << " spelled:\n" << qPrintable(spelled.join(QLatin1Char('\n')));
}

} // namespace
