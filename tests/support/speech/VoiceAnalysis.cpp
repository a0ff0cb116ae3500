/*
 * Turns each synthesizer's own analysis of a text into kana to compare with what a listener should
 * hear. For open_jtalk, up to six processes run at once, each writing a trace file whose "[Text
 * analysis result]" rows give one pronunciation per word. For espeak-ng, each text runs alone with
 * phoneme output; spans in English are collected separately and become pauses. The remaining
 * phonemes are then read back to kana by kanaOfPhonemes, which walks the string using the
 * consonant table and vowel list below.
 */
#include "support/speech/VoiceAnalysis.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// With ten lines, six processes start first, and each one that ends lets the next line start,
// until all ten have been traced.
constexpr int kRunsAtOnce = 6;
const QString kSentenceEnd = QStringLiteral("。");

// espeak-ng's Japanese consonants, longest mnemonic first, with the kana of each vowel after them
// (a, i, u, e, o).
struct Row {
    const char16_t *mnemonic;
    const char16_t *kana[5];
};
// Order matters: the first mnemonic that prefixes the text wins, so "t_s\" must come before "t_s",
// which must come before "t", and "s\" before "s".
const Row kRows[] = {
    {u"d_z\\", {u"ジャ", u"ジ", u"ジュ", u"ジェ", u"ジョ"}},
    {u"t_s\\", {u"チャ", u"チ", u"チュ", u"チェ", u"チョ"}},
    {u"t_s", {u"ツァ", u"ツィ", u"ツ", u"ツェ", u"ツォ"}},
    {u"s\\", {u"シャ", u"シ", u"シュ", u"シェ", u"ショ"}},
    {u"p\\", {u"ファ", u"フィ", u"フ", u"フェ", u"フォ"}},
    {u"r`", {u"ラ", u"リ", u"ル", u"レ", u"ロ"}},
    {u"k", {u"カ", u"キ", u"ク", u"ケ", u"コ"}},
    {u"g", {u"ガ", u"ギ", u"グ", u"ゲ", u"ゴ"}},
    {u"s", {u"サ", u"スィ", u"ス", u"セ", u"ソ"}},
    {u"z", {u"ザ", u"ズィ", u"ズ", u"ゼ", u"ゾ"}},
    {u"t", {u"タ", u"ティ", u"トゥ", u"テ", u"ト"}},
    {u"d", {u"ダ", u"ディ", u"ドゥ", u"デ", u"ド"}},
    {u"n", {u"ナ", u"ニ", u"ヌ", u"ネ", u"ノ"}},
    {u"h", {u"ハ", u"ヒ", u"フ", u"ヘ", u"ホ"}},
    {u"C", {u"ヒャ", u"ヒ", u"ヒュ", u"ヒェ", u"ヒョ"}},
    {u"b", {u"バ", u"ビ", u"ブ", u"ベ", u"ボ"}},
    {u"p", {u"パ", u"ピ", u"プ", u"ペ", u"ポ"}},
    {u"m", {u"マ", u"ミ", u"ム", u"メ", u"モ"}},
    {u"j", {u"ヤ", u"イ", u"ユ", u"イェ", u"ヨ"}},
    {u"w", {u"ワ", u"ウィ", u"ウ", u"ウェ", u"ウォ"}},
    {u"v", {u"ヴァ", u"ヴィ", u"ヴ", u"ヴェ", u"ヴォ"}},
};
const char16_t *const kVowels[] = {u"ア", u"イ", u"ウ", u"エ", u"オ"};
// After a consonant's i-sound, "_j" and a vowel: キャ, キュ, キェ, キョ.
const char16_t *const kSmallY[] = {u"ャ", u"", u"ュ", u"ェ", u"ョ"};

int vowelAt(QStringView text, qsizetype i)
{
    if (i >= text.size())
        return -1;
    // u~ is the nasal ン, no vowel.
    if (text.at(i) == u'u' && i + 1 < text.size() && text.at(i + 1) == u'~')
        return -1;
    // indexOf gives -1 for any character outside "aiueo", so consonants, marks and unknown
    // characters all count as no vowel.
    return int(QStringView(u"aiueo").indexOf(text.at(i)));
}

// Stress marks say nothing of the sounds.
bool isStress(QChar c)
{
    return c == u'\'' || c == u',';
}

} // namespace

namespace VoiceAnalysis {

QList<QStringList> openJTalkWords(const QStringList &lines, const OpenJTalkSynth::Files &files, QString *why)
{
    QTemporaryDir dir;
    // Sized up front so that finish can fill line i at its own index, whatever order the processes
    // end in.
    QList<QStringList> out(lines.size());
    std::vector<std::pair<qsizetype, std::unique_ptr<QProcess>>> running;
    qsizetype next = 0;
    // Reads rows only between the "[Text analysis result]" header and the next empty row. Field 9
    // is the pronunciation, with '’' removed; a row whose field 0 is "。" keeps that mark. Rows
    // with fewer than ten fields are skipped. A missing trace sets why but lets the other lines
    // finish.
    const auto finish = [&](qsizetype i) {
        QFile trace(dir.filePath(QStringLiteral("%1.trace").arg(i)));
        if (!trace.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("no analysis for line %1: %2").arg(i).arg(lines.at(i));
            return;
        }
        bool inside = false;
        for (const QString &row : QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'))) {
            if (row.startsWith(QLatin1String("[Text analysis result]"))) {
                inside = true;
            } else if (inside && row.isEmpty()) {
                break;
            } else if (inside) {
                const QStringList fields = row.split(QLatin1Char(','));
                if (fields.size() >= 10)
                    out[i].append(fields.at(0) == kSentenceEnd ? kSentenceEnd : QString(fields.at(9)).remove(u'’'));
            }
        }
    };
    // Runs until every line has been started and every started process has been collected.
    while (next < lines.size() || !running.empty()) {
        while (next < lines.size() && running.size() < size_t(kRunsAtOnce)) {
            const QString text = dir.filePath(QStringLiteral("%1.txt").arg(next));
            QFile file(text);
            if (!file.open(QIODevice::WriteOnly) || file.write((lines.at(next) + QLatin1Char('\n')).toUtf8()) < 0) {
                *why = QStringLiteral("cannot write %1").arg(text);
                return {};
            }
            file.close();
            auto process = std::make_unique<QProcess>();
            process->start(files.program, {QStringLiteral("-x"), files.dictionary, QStringLiteral("-m"), files.voice,
                                           QStringLiteral("-r"), QStringLiteral("16"), QStringLiteral("-s"),
                                           QStringLiteral("8000"), QStringLiteral("-p"), QStringLiteral("40"),
                                           QStringLiteral("-ot"), dir.filePath(QStringLiteral("%1.trace").arg(next)),
                                           QStringLiteral("-ow"), QStringLiteral("/dev/null"), text});
            running.emplace_back(next++, std::move(process));
        }
        for (auto r = running.begin(); r != running.end();) {
            // With several processes running, each gets a 5 ms poll so that a finished one is
            // collected quickly; a lone process is given up to a minute.
            if (!r->second->waitForFinished(running.size() == 1 ? 60000 : 5)) {
                ++r;
                continue;
            }
            finish(r->first);
            r = running.erase(r);
        }
    }
    // Any failure recorded by finish empties the result, so the caller must pass an empty why.
    return why->isEmpty() ? out : QList<QStringList>();
}

QList<EspeakHeard> espeakHeard(const QStringList &texts, QString *why)
{
    // Captures what follows "(en)" up to the next language tag such as "(ja)", or to the end of
    // the line; the lazy match stops at the first tag.
    static const QRegularExpression english(QStringLiteral("\\(en\\)(.*?)(\\([a-z]+\\)|$)"));
    QList<EspeakHeard> out;
    for (const QString &text : texts) {
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("ja"), QStringLiteral("-q"),
                                                   QStringLiteral("-x"), QStringLiteral("--stdin")});
        espeak.write(text.toUtf8() + '\n');
        espeak.closeWriteChannel();
        if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) {
            *why = QStringLiteral("espeak-ng gave no phonemes for %1: %2")
                       .arg(text, QString::fromUtf8(espeak.readAllStandardError()));
            return {};
        }
        EspeakHeard heard;
        for (QString clause : QString::fromUtf8(espeak.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            for (auto m = english.globalMatch(clause); m.hasNext();)
                heard.english += m.next().captured(1);
            // What it said in English is no Japanese sound: a pause in the kana.
            clause.replace(english, QStringLiteral(" _: "));
            // Blank output lines, such as the one after the final newline, add no clause.
            if (!clause.trimmed().isEmpty())
                heard.clauses.append(kanaOfPhonemes(clause));
        }
        out.append(heard);
    }
    return out;
}

QString kanaOfPhonemes(QStringView phonemes)
{
    QString out;
    qsizetype i = 0;
    while (i < phonemes.size()) {
        const QChar c = phonemes.at(i);
        if (isStress(c) || c == u' ') {
            ++i;
            continue;
        }
        if (c == u'_') {
            // "_:" and "_" are pauses; "_j" belongs to a consonant and is read with it.
            out += u'、';
            // A bare "_" reached here is a pause, because a "_j" is consumed by the consonant
            // before it.
            i += (i + 1 < phonemes.size() && phonemes.at(i + 1) == u':') ? 2 : 1;
            continue;
        }
        if (c == u':') {
            out += u'ー';
            ++i;
            continue;
        }
        if (c == u'?') {
            out += u'ッ';
            ++i;
            continue;
        }
        // Checked before the vowels, so that "u~" is read as ン and not as ウ.
        if (phonemes.mid(i).startsWith(u"N\\") || phonemes.mid(i).startsWith(u"u~")) {
            out += u'ン';
            i += 2;
            continue;
        }
        if (c == u'N') {
            out += u'ン';
            ++i;
            continue;
        }
        if (const int v = vowelAt(phonemes, i); v >= 0) {
            out += QStringView(kVowels[v]);
            ++i;
            continue;
        }
        const Row *row = nullptr;
        // Example "d_z\is\,iu~": "d_z\" matches before "d" and, with i, gives ジ; then "s\", the
        // stress mark skipped, and i give シ; "u~" gives ン: ジシン.
        for (const Row &r : kRows) {
            if (phonemes.mid(i).startsWith(QStringView(r.mnemonic))) {
                row = &r;
                break;
            }
        }
        if (!row) {
            // Characters that are no Japanese sound are skipped one at a time.
            ++i;
            continue;
        }
        qsizetype after = i + QStringView(row->mnemonic).size();
        const bool palatal = phonemes.mid(after).startsWith(u"_j");
        if (palatal)
            after += 2;
        // Stress marks between a consonant and its vowel are skipped, as in "s\,i".
        while (after < phonemes.size() && isStress(phonemes.at(after)))
            ++after;
        const int v = vowelAt(phonemes, after);
        if (v < 0) {
            // A consonant with no vowel of its own: a nasal before another consonant is ン, any other
            // the first half of a doubled one (ッカ is kk, ッパ hp).
            out += (row->mnemonic == QStringView(u"m") || row->mnemonic == QStringView(u"n")) ? u'ン' : u'ッ';
            // The consonant, along with any "_j" and stress marks, is consumed, so in "kka" the
            // first k gives ッ and "ka" gives カ.
            i = after;
            continue;
        }
        if (palatal)
            out += QString::fromUtf16(row->kana[1]) + QString::fromUtf16(kSmallY[v]);
        else
            out += QStringView(row->kana[v]);
        // Steps past the vowel as well.
        i = after + 1;
    }
    return out;
}

} // namespace VoiceAnalysis
