#include "speech/KanaReader.h"

#include "speech/EnglishKana.h"
#include "speech/KcText.h"
#include "speech/ReadingRewriter.h"
#include "speech/ReadingTables.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#include <algorithm>

#include <mecab.h>
#include <unicode/uchar.h>

namespace {

// MeCab parses long texts in pieces of about this many characters.
constexpr qsizetype kPieceLength = 2000;

// The UTF-8 build of the IPA dictionary; the system default may be the EUC-JP one.
const char *const kDictionaries[] = {"/var/lib/mecab/dic/ipadic-utf8",
                                     "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8"};

// Feature fields of the IPA dictionary: ..., 7 reading, 8 pronunciation.
constexpr int kReadingField = 7;
constexpr int kPronunciationField = 8;

QByteArray featureField(const char *feature, int index)
{
    const QList<QByteArray> fields = QByteArray(feature).split(',');
    if (index >= fields.size() || fields[index] == "*")
        return {};
    return fields[index];
}

bool isKanji(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF) || c == U'々' || c == U'〆' || c == U'〇';
}

bool isKatakana(const QString &word)
{
    return !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return (c >= u'ァ' && c <= u'ヺ') || c == u'ー'; });
}

bool isLatin(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDash(char32_t c)
{
    return u_charType(UChar32(c)) == U_DASH_PUNCTUATION;
}

// Whether a long-vowel mark after `out` lengthens a vowel: after a kana that ends in one. espeak-ng
// spells the kana around a mark that stands anywhere else (after ン or ッ, a second one, alone) as
// "Japanese letter".
bool lengthensVowel(const QString &out)
{
    if (out.isEmpty())
        return false;
    const QChar last = out.back();
    const bool kana = (last >= u'ぁ' && last <= u'ゖ') || (last >= u'ァ' && last <= u'ヺ');
    return kana && !QStringView(u"んっンッー").contains(last);
}

// The vowel a kana ends in (ア to オ), or none.
QChar vowelOf(QChar kana)
{
    static const QString rows[] = {
        QStringLiteral("アカサタナハマヤラワガザダバパァャヮあかさたなはまやらわがざだばぱぁゃゎ"),
        QStringLiteral("イキシチニヒミリギジヂビピィいきしちにひみりぎじぢびぴぃ"),
        QStringLiteral("ウクスツヌフムユルグズヅブプゥュヴうくすつぬふむゆるぐずづぶぷぅゅ"),
        QStringLiteral("エケセテネヘメレゲゼデベペェえけせてねへめれげぜでべぺぇ"),
        QStringLiteral("オコソトノホモヨロヲゴゾドボポォョおこそとのほもよろをごぞどぼぽぉょ"),
    };
    static const QString vowels = QStringLiteral("アイウエオ");
    for (int v = 0; v < 5; ++v) {
        if (rows[v].contains(kana))
            return vowels.at(v);
    }
    return {};
}

// Whether `out` ends in a vowel kana that repeats the vowel before it (トオ, スウ): espeak-ng spells
// such a pair with a long-vowel mark or a small vowel after it ("トオーサカ", "スウェーデン"), and
// reads it right as two words.
bool endsInDoubledVowel(const QString &out)
{
    if (out.size() < 2)
        return false;
    const QChar last = out.back();
    const QChar vowel = vowelOf(last);
    return !vowel.isNull() && QStringView(u"アイウエオあいうえお").contains(last) &&
           vowelOf(out.at(out.size() - 2)) == vowel;
}

// What espeak-ng's Japanese voice says in another language where it stands (a script's name, "hash"):
// punctuation and signs other than the ones it pauses at. Symbols are named before this.
bool isForeignMark(char32_t c)
{
    if (c < 0x80)
        return !QStringView(u"!\"'(),.:;?[]{} ").contains(QChar(char16_t(c))) && u_ispunct(UChar32(c));
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65))
        return false;
    const int8_t type = u_charType(UChar32(c));
    return (type >= U_DASH_PUNCTUATION && type <= U_OTHER_PUNCTUATION) || type == U_INITIAL_PUNCTUATION ||
           type == U_FINAL_PUNCTUATION || (type >= U_MATH_SYMBOL && type <= U_OTHER_SYMBOL);
}

// The last safety net before the synthesizer: no kanji, no dash and no mark it would say in another
// language (a pause instead), a long-vowel mark only where it lengthens a vowel, Latin words apart
// from what surrounds them, single spaces.
QString finish(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        char32_t c = code;
        if (c == U'ー' && !lengthensVowel(out))
            continue;
        if (QStringView(u"ーァィゥェォぁぃぅぇぉ").contains(QChar(char16_t(c))) && endsInDoubledVowel(out))
            out.insert(out.size() - 1, QLatin1Char(' '));
        if (isForeignMark(c))
            c = U'、';
        if (isKanji(c) || isDash(c))
            c = U'、';
        // Iteration marks the dictionary did not take in with their word say nothing on their own.
        if (c == U'〃' || c == U'ゝ' || c == U'ゞ' || c == U'ヽ' || c == U'ヾ')
            continue;
        // One pause is enough where several marks stood together.
        if (c == U'、' && out.trimmed().endsWith(QChar(u'、')))
            continue;
        const QString piece = QString::fromUcs4(&c, 1);
        const QChar first = piece.front();
        if (!out.isEmpty()) {
            const QChar last = out.back();
            const bool boundary = isLatin(first) != isLatin(last) && !first.isSpace() && !last.isSpace();
            if (boundary && (isLatin(first) || isLatin(last)))
                out += QLatin1Char(' ');
        }
        if (first.isSpace() && (out.isEmpty() || out.back().isSpace()))
            continue;
        out += first.isSpace() ? QStringLiteral(" ") : piece;
    }
    return out.trimmed();
}

} // namespace

KanaReader::KanaReader()
{
    QByteArray args;
    for (const char *dir : kDictionaries) {
        if (QFileInfo(QString::fromLatin1(dir) + QStringLiteral("/sys.dic")).isFile()) {
            args = QByteArray("-d ") + dir;
            break;
        }
    }
    m_model = mecab_model_new2(args.constData());
    if (!m_model) {
        m_error = QStringLiteral("MeCab could not open its dictionary (install mecab-ipadic-utf8)");
        return;
    }
    const mecab_dictionary_info_t *info = mecab_model_dictionary_info(m_model);
    if (!info || (qstricmp(info->charset, "UTF-8") != 0 && qstricmp(info->charset, "utf8") != 0)) {
        m_error = QStringLiteral("the MeCab dictionary is not UTF-8 (install mecab-ipadic-utf8)");
        return;
    }
    m_tagger = mecab_model_new_tagger(m_model);
    if (m_tagger)
        m_lattice = mecab_model_new_lattice(m_model);
    if (!m_lattice)
        m_error = QStringLiteral("MeCab could not start");
}

KanaReader::~KanaReader()
{
    if (m_lattice)
        mecab_lattice_destroy(m_lattice);
    if (m_tagger)
        mecab_destroy(m_tagger);
    if (m_model)
        mecab_model_destroy(m_model);
}

QString KanaReader::toReading(const QString &text)
{
    const QString normal = KcText::normalized(ReadingRewriter::clean(text));
    const QString rewritten =
        ReadingRewriter(ReadingTables::shared(), ReadingRewriter::Voice::Espeak, &EnglishKana::reading).rewrite(normal);
    QString out;
    out.reserve(rewritten.size() * 2);
    // MeCab's lattice grows with the text: parse it in pieces ending at a pause where there is one.
    qsizetype pos = 0;
    while (pos < rewritten.size()) {
        qsizetype end = std::min(pos + kPieceLength, rewritten.size());
        if (end < rewritten.size()) {
            for (qsizetype k = end - 1; k > pos + kPieceLength / 2; --k) {
                if (QStringView(u"。、！？!? \n").contains(rewritten.at(k))) {
                    end = k + 1;
                    break;
                }
            }
            if (rewritten.at(end - 1).isHighSurrogate())
                --end;
        }
        out += readWithMecab(rewritten.mid(pos, end - pos));
        pos = end;
    }
    return finish(out);
}

QString KanaReader::readWithMecab(const QString &text)
{
    QString previous;
    if (!isValid())
        return kanjiReading(text, &previous);
    const QByteArray utf8 = text.toUtf8();
    mecab_lattice_set_sentence2(m_lattice, utf8.constData(), size_t(utf8.size()));
    if (!mecab_parse_lattice(m_tagger, m_lattice))
        return kanjiReading(text, &previous);
    QList<QPair<QString, bool>> words; // what is said, and whether MeCab knew the word
    for (const mecab_node_t *node = mecab_lattice_get_bos_node(m_lattice); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // MeCab drops the white space before a word; keep it so Latin words stay apart.
        if (node->rlength > node->length && !words.isEmpty())
            words.append({QStringLiteral(" "), true});
        QByteArray word = featureField(node->feature, kPronunciationField);
        if (word.isEmpty())
            word = featureField(node->feature, kReadingField);
        const QByteArray surface(node->surface, node->length);
        // A lone iteration mark repeats the unknown kanji before it, which only we can read.
        const bool known = !word.isEmpty() && surface != "々";
        // Katakana is said as written: a word MeCab finds inside a longer one would take its long
        // vowel from the wrong place ("トウェルブ" as "トー" and "ェルブ", which espeak-ng spells).
        if (!known || isKatakana(QString::fromUtf8(surface)))
            word = surface;
        words.append({QString::fromUtf8(word), known});
    }
    // The lattice is free again: a kanji MeCab grouped into an unknown word may be known alone.
    QString out;
    for (const auto &[word, known] : words) {
        if (known)
            previous.clear();
        out += known ? word : kanjiReading(word, &previous);
    }
    return out;
}

QString KanaReader::kanjiReading(const QString &word, QString *previous)
{
    const ReadingTables &tables = ReadingTables::shared();
    QString out;
    for (char32_t c : word.toUcs4()) {
        if (!isKanji(c)) {
            out += QString::fromUcs4(&c, 1);
            previous->clear();
            continue;
        }
        // The iteration mark repeats the kanji before it (璃々 リリ).
        if (c == U'々' && !previous->isEmpty()) {
            out += *previous;
            continue;
        }
        QString reading = tables.kanjiReading(c);
        if (reading.isEmpty())
            reading = mecabReading(QString::fromUcs4(&c, 1));
        out += reading.isEmpty() ? QStringLiteral("、") : reading;
        *previous = reading;
    }
    return out;
}

QString KanaReader::mecabReading(const QString &kanji)
{
    if (!isValid())
        return {};
    const QByteArray utf8 = kanji.toUtf8();
    mecab_lattice_set_sentence2(m_lattice, utf8.constData(), size_t(utf8.size()));
    if (!mecab_parse_lattice(m_tagger, m_lattice))
        return {};
    const mecab_node_t *node = mecab_lattice_get_bos_node(m_lattice);
    node = node ? node->next : nullptr;
    if (!node || node->stat == MECAB_EOS_NODE || node->length != size_t(utf8.size()))
        return {};
    QByteArray word = featureField(node->feature, kPronunciationField);
    if (word.isEmpty())
        word = featureField(node->feature, kReadingField);
    return QString::fromUtf8(word);
}
