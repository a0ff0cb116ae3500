#include "speech/EnglishKana.h"

#include "speech/EspeakSynth.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Vowel columns of the kana table.
enum Column { A, I, U, E, O };

struct Vowel {
    const char16_t *mnemonic;
    Column column;
    const char16_t *tail; // what follows the syllable: a long mark, the second half of a diphthong
    bool isShort;         // a short vowel doubles a final stop (check チェック)
};

// espeak-ng's English vowels, longest first; the schwa (@) and @L are handled apart.
const Vowel kVowels[] = {
    {u"aI@", A, u"イア", false}, {u"aI3", A, u"イアー", false}, {u"aU@", A, u"ワー", false},
    {u"aU3", A, u"ワー", false}, {u"i@3", I, u"アー", false},   {u"aI", A, u"イ", false},
    {u"aU", A, u"ウ", false},    {u"eI", E, u"ー", false},      {u"oU", O, u"ー", false},
    {u"OI", O, u"イ", false},    {u"e@", E, u"ア", false},      {u"i@", I, u"ア", false},
    {u"U@", U, u"アー", false},  {u"A@", A, u"ー", false},      {u"o@", O, u"ー", false},
    {u"O@", O, u"ー", false},    {u"3:", A, u"ー", false},      {u"A:", A, u"ー", false},
    {u"O:", O, u"ー", false},    {u"i:", I, u"ー", false},      {u"u:", U, u"ー", false},
    {u"a#", A, u"", true},       {u"I2", I, u"", true},         {u"I#", I, u"", true},
    {u"3", A, u"ー", false},     {u"a", A, u"", true},          {u"A", A, u"", true},
    {u"V", A, u"", true},        {u"E", E, u"", true},          {u"e", E, u"", true},
    {u"I", I, u"", true},        {u"i", I, u"", false},         {u"0", O, u"", true},
    {u"O", O, u"", true},        {u"o", O, u"", false},         {u"U", U, u"", true},
    {u"u", U, u"", false},
};

struct Consonant {
    const char16_t *mnemonic;
    const char16_t *row[5];
    const char16_t *alone; // with no vowel after it
};

const Consonant kConsonants[] = {
    {u"tS", {u"チャ", u"チ", u"チュ", u"チェ", u"チョ"}, u"チ"},
    {u"dZ", {u"ジャ", u"ジ", u"ジュ", u"ジェ", u"ジョ"}, u"ジ"},
    {u"p", {u"パ", u"ピ", u"プ", u"ペ", u"ポ"}, u"プ"},
    {u"b", {u"バ", u"ビ", u"ブ", u"ベ", u"ボ"}, u"ブ"},
    {u"t", {u"タ", u"ティ", u"トゥ", u"テ", u"ト"}, u"ト"},
    {u"d", {u"ダ", u"ディ", u"ドゥ", u"デ", u"ド"}, u"ド"},
    {u"k", {u"カ", u"キ", u"ク", u"ケ", u"コ"}, u"ク"},
    {u"g", {u"ガ", u"ギ", u"グ", u"ゲ", u"ゴ"}, u"グ"},
    {u"f", {u"ファ", u"フィ", u"フ", u"フェ", u"フォ"}, u"フ"},
    {u"v", {u"バ", u"ビ", u"ブ", u"ベ", u"ボ"}, u"ブ"},
    {u"T", {u"サ", u"シ", u"ス", u"セ", u"ソ"}, u"ス"},
    {u"D", {u"ザ", u"ジ", u"ズ", u"ゼ", u"ゾ"}, u"ズ"},
    {u"s", {u"サ", u"シ", u"ス", u"セ", u"ソ"}, u"ス"},
    {u"z", {u"ザ", u"ジ", u"ズ", u"ゼ", u"ゾ"}, u"ズ"},
    {u"S", {u"シャ", u"シ", u"シュ", u"シェ", u"ショ"}, u"シュ"},
    {u"Z", {u"ジャ", u"ジ", u"ジュ", u"ジェ", u"ジョ"}, u"ジュ"},
    {u"h", {u"ハ", u"ヒ", u"フ", u"ヘ", u"ホ"}, u"フ"},
    {u"m", {u"マ", u"ミ", u"ム", u"メ", u"モ"}, u"ム"},
    {u"n", {u"ナ", u"ニ", u"ヌ", u"ネ", u"ノ"}, u"ン"},
    {u"N", {u"ンガ", u"ンギ", u"ング", u"ンゲ", u"ンゴ"}, u"ング"},
    {u"l", {u"ラ", u"リ", u"ル", u"レ", u"ロ"}, u"ル"},
    {u"r", {u"ラ", u"リ", u"ル", u"レ", u"ロ"}, u"ル"},
    {u"w", {u"ワ", u"ウィ", u"ウ", u"ウェ", u"ウォ"}, u"ウ"},
    {u"j", {u"ヤ", u"イ", u"ユ", u"イェ", u"ヨ"}, u"イ"},
};

const char16_t *const kBare[] = {u"ア", u"イ", u"ウ", u"エ", u"オ"};
// After a consonant's i-sound, j and a vowel: ミュ, ニュ, キャ.
const char16_t *const kSmallY[] = {u"ャ", u"", u"ュ", u"ェ", u"ョ"};

struct Sound {
    const Consonant *consonant = nullptr;
    const Vowel *vowel = nullptr;
    bool schwa = false; // @, or the @ of @L
    bool syllabicL = false;
};

bool startsWith(QStringView text, qsizetype at, const char16_t *mnemonic)
{
    return text.mid(at).startsWith(QStringView(mnemonic));
}

// The phonemes as consonants and vowels; stress marks, pauses and what is not a sound left out.
QList<Sound> sounds(QStringView phonemes)
{
    QList<Sound> out;
    qsizetype i = 0;
    while (i < phonemes.size()) {
        if (startsWith(phonemes, i, u"@L")) {
            out.append({nullptr, nullptr, true, true});
            i += 2;
            continue;
        }
        // A linking r, heard only before a vowel of the next word.
        if (startsWith(phonemes, i, u"r-")) {
            i += 2;
            continue;
        }
        if (phonemes.at(i) == u'@') {
            out.append({nullptr, nullptr, true, false});
            ++i;
            continue;
        }
        bool found = false;
        for (const Vowel &v : kVowels) {
            if (startsWith(phonemes, i, v.mnemonic)) {
                out.append({nullptr, &v, false, false});
                i += QStringView(v.mnemonic).size();
                found = true;
                break;
            }
        }
        for (const Consonant &c : kConsonants) {
            if (found)
                break;
            if (startsWith(phonemes, i, c.mnemonic)) {
                out.append({&c, nullptr, false, false});
                i += QStringView(c.mnemonic).size();
                found = true;
            }
        }
        if (!found)
            ++i;
    }
    return out;
}

// The first letter of each group of vowel letters, a silent final e left out: what an unstressed
// vowel is written with, in order.
QString spelledVowels(QStringView word)
{
    const QString lower = word.toString().toLower();
    QString out;
    bool inGroup = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        const bool vowel = QStringView(u"aeiou").contains(c) || (c == u'y' && i > 0);
        if (vowel && !inGroup)
            out += c;
        inGroup = vowel;
    }
    if (lower.size() > 3 && lower.endsWith(u'e') && !QStringView(u"aeiouy").contains(lower.at(lower.size() - 2)) &&
        out.endsWith(u'e'))
        out.chop(1);
    return out;
}

Column columnOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'e':
        return E;
    case u'i':
    case u'y':
        return I;
    case u'o':
        return O;
    default:
        return A;
    }
}

bool isStop(const Consonant *c)
{
    static const QStringList stops = {"p", "t", "k", "tS", "dZ", "d", "g", "S"};
    return c && stops.contains(QString::fromUtf16(c->mnemonic));
}

} // namespace

QString EnglishKana::fromPhonemes(QStringView word, QStringView phonemes)
{
    const QList<Sound> all = sounds(phonemes);
    const QString letters = spelledVowels(word);
    qsizetype nuclei = 0;
    for (const Sound &s : all)
        nuclei += s.consonant ? 0 : 1;
    // More vowel letters than vowels is a silent one inside the word (wireless, careless): the
    // unstressed vowels are counted from the end, where they are written.
    const qsizetype skipped = letters.size() >= nuclei ? letters.size() - nuclei : -1;

    QString out;
    QList<const Consonant *> onset;
    bool lastShort = false;
    qsizetype nucleus = 0;
    // Consonants with no vowel of their own, as in st, ks, mp.
    // `following` is the consonant that takes the next vowel, if any.
    const auto flush = [&](bool wordEnd, const Consonant *following) {
        for (qsizetype k = 0; k < onset.size(); ++k) {
            const Consonant *c = onset.at(k);
            const Consonant *after = k + 1 < onset.size() ? onset.at(k + 1) : following;
            const bool last = wordEnd && k + 1 == onset.size();
            if (last && k == 0 && lastShort && isStop(c))
                out += u'ッ';
            // t and s with no vowel between are one sound (sports スポーツ, cats キャッツ), as are d
            // and z (cards カーズ).
            const bool ts = c->mnemonic == QStringView(u"t") && k + 1 < onset.size() &&
                            onset.at(k + 1)->mnemonic == QStringView(u"s");
            const bool dz = c->mnemonic == QStringView(u"d") && k + 1 < onset.size() &&
                            onset.at(k + 1)->mnemonic == QStringView(u"z");
            if (ts || dz) {
                if (ts && wordEnd && k == 0 && k + 2 == onset.size() && lastShort)
                    out += u'ッ';
                out += ts ? u'ツ' : u'ズ';
                ++k;
                continue;
            }
            if (c->mnemonic == QStringView(u"m") && after && QStringView(u"pbm").contains(QChar(after->mnemonic[0])) &&
                after->mnemonic[1] == 0)
                out += u'ン';
            else if (c->mnemonic == QStringView(u"N") && after &&
                     (after->mnemonic == QStringView(u"k") || after->mnemonic == QStringView(u"g")))
                out += u'ン';
            else
                out += QStringView(c->alone);
        }
        onset.clear();
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Sound &s = all.at(i);
        if (s.consonant) {
            onset.append(s.consonant);
            continue;
        }
        const Column spelled = skipped >= 0 ? columnOf(letters.at(nucleus + skipped)) : A;
        ++nucleus;
        if (s.syllabicL) {
            // A syllabic l (little リトル): the consonant before it stands alone.
            flush(false, nullptr);
            out += u'ル';
            lastShort = false;
            continue;
        }
        Column column = s.vowel ? s.vowel->column : spelled;
        const Consonant *c = onset.isEmpty() ? nullptr : onset.takeLast();
        bool y = false;
        if (c && c->mnemonic == QStringView(u"j") && !onset.isEmpty()) {
            y = true;
            c = onset.takeLast();
        }
        if (s.schwa && c && QStringView(u"SZ").contains(QChar(c->mnemonic[c->mnemonic[1] ? 1 : 0])))
            column = O; // -tion, -sion: ション, ジョン
        flush(false, c);
        if (!c)
            out += QStringView(kBare[column]);
        else if (y)
            out += QString::fromUtf16(c->row[I]) + QString::fromUtf16(kSmallY[column]);
        else if (s.vowel && s.vowel->isShort && column == A &&
                 (c->mnemonic == QStringView(u"k") || c->mnemonic == QStringView(u"g")))
            out += QString::fromUtf16(c->row[I]) + QStringLiteral("ャ"); // cat キャット
        else
            out += QStringView(c->row[column]);
        const bool wordEnd = i + 1 == all.size();
        if (s.vowel && s.vowel->mnemonic == QStringView(u"eI") && wordEnd)
            out += u'イ';
        else if (s.vowel && s.vowel->mnemonic == QStringView(u"i") && wordEnd)
            out += u'ー';
        else if (s.vowel)
            out += QStringView(s.vowel->tail);
        lastShort = s.vowel && s.vowel->isShort;
    }
    flush(true, nullptr);
    return out;
}

QString EnglishKana::reading(QStringView word)
{
    // Readings are asked for on the key path (a hint for every item near the cursor), and espeak-ng
    // is shared with the voice that may be busy making a long text: a word read before is not asked
    // again. The memory is bounded; past it, it starts afresh.
    constexpr qsizetype kWordsKept = 4096;
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QString key = word.toString();
    {
        QMutexLocker lock(&mutex);
        if (const auto it = known.constFind(key); it != known.constEnd())
            return *it;
    }
    const QString phonemes = EspeakSynth::phonemes(key, QByteArrayLiteral("en"));
    const QString kana = phonemes.isEmpty() ? QString() : fromPhonemes(word, phonemes);
    QMutexLocker lock(&mutex);
    if (known.size() >= kWordsKept)
        known.clear();
    // An empty answer may be espeak-ng not running: it is asked again next time.
    if (!kana.isEmpty())
        known.insert(key, kana);
    return kana;
}
