/*
 * Loads three reading tables into one list of entries and two maps keyed by CP932 code, one slot
 * per single byte and 32768 for double-byte codes, and builds readings of text from them. Entry 0
 * stays empty, so a map value of 0 means no entry. InitInstance must run before any reading: it
 * clears the tables, adds built-in entries, loads both symbol files, gives some kana their
 * phonetic reading as the detailed one, then loads the kanji file. A later line for the same code
 * overwrites the map slot, though the earlier entry stays in the list and counts against the cap.
 * Every reading looks characters up through entryOf and Find_CharEntry.
 */
#include "speech/CShosaiYomi.h"

#include "platform/AnsiCodec.h"
#include "platform/TextFile.h"

#include <QDir>

#include <cstdio>

const QString CShosaiYomi::SingleFile = QStringLiteral("kigou95_b.txt");
const QString CShosaiYomi::DoubleFile = QStringLiteral("kigou95_a.txt");
const QString CShosaiYomi::KanjiFile = QStringLiteral("tankan95.txt");

namespace {

// Pitch marks put into a detailed reading in place of width words when vc_enable is set.
const QString kPitch0 = QStringLiteral("&&pitch;0");
const QString kPitch1 = QStringLiteral("&&pitch;1");
const QString kPitch2 = QStringLiteral("&&pitch;2");
const QString kHankaku = QStringLiteral("ﾊﾝｶｸ");
const QString kZenkaku = QStringLiteral("ｾﾞﾝｶｸ");
const QString kPause = QStringLiteral("|");

// Type 1 is also what a character without an entry gets; types 0 to 15 index m_type_names.
constexpr int kKanjiType = 1;
constexpr int kBuiltInType = 15;
constexpr int kTypeCount = 16;
constexpr int kDoubleMapSize = 32768;
// A damaged file could have a bad line for every one it holds: the log keeps the first few.
constexpr int kLogLimit = 50;

// The characters of a text, a surrogate pair kept whole.
QStringList characters(const QString &text)
{
    QStringList out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate without its partner stands as a character of its own.
        const qsizetype n =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        out.append(text.mid(i, n));
        i += n - 1;
    }
    return out;
}

// A whole number from 0 to 255, or -1.
int byteNumber(const QString &field)
{
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    return (ok && value >= 0 && value <= 255) ? value : -1;
}

// The first character of `field`, a surrogate pair kept whole.
QString firstCharacter(const QString &field)
{
    // Only the first one or two units are split, so the rest of the field is ignored.
    return field.isEmpty() ? QString() : characters(field.left(2)).constFirst();
}

bool isWidthType(int type)
{
    // Types whose width is marked in the detailed reading.
    return type == 3 || type == 4 || type == 7 || type == 10 || type == 11 || type == 13 || type == 14 || type == 15;
}

bool isPassedThrough(int type)
{
    // Types the smooth reading always passes through as the character itself.
    return type == 1 || type == 2 || type == 3 || type == 4 || type == 7 || type == 15;
}

// CP932 writes a character it lacks as "?": such a character has no code of its own.
QByteArray ownCode(const QString &ch)
{
    const QByteArray bytes = AnsiCodec::toAnsi(ch);
    if (bytes == "?" && ch != QLatin1String("?"))
        return {};
    return bytes;
}

bool isLeadByte(uchar b)
{
    // The CP932 lead-byte ranges of a double-byte code.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The yen sign and the overline of the Japanese single-byte set: CP932 writes them as the bytes of
// the backslash and the tilde, characters of another meaning, so they are read as their full-width
// forms instead.
QString ownReadingOf(const QString &ch)
{
    if (ch == QStringView(u"\u00A5"))
        return QStringLiteral("\uFFE5");
    if (ch == QStringView(u"\u203E"))
        return QStringLiteral("\uFFE3");
    return {};
}

} // namespace

void CShosaiYomi::clear()
{
    // Slot 0 of the entry list is the placeholder that makes a map value of 0 mean no entry.
    m_entries.assign(1, Entry{});
    m_entries.reserve(MaxEntries + 1);
    m_entry_count = 0;
    m_single_map.fill(0);
    m_double_map.assign(kDoubleMapSize, 0);
    m_log.clear();
    // Reset so that a reload logs the cap again.
    m_capLogged = false;
}

bool CShosaiYomi::InitInstance(const QString &folder)
{
    clear();
    // Sixteen names, one for each type from 0 to 15; an empty field means that type gets no word.
    m_type_names = QStringLiteral(",,ﾋﾗｶﾞﾅ,ｶﾀｶﾅ,,ｷﾞﾘｼｬ,ﾛｼｱ,,ﾛｰﾏｽｰｼﾞ,,,,ｹｲｾﾝ,ｷｺﾞｰ,,").split(QLatin1Char(','));
    // Built in before the files load, so a file line for the same code takes over its map slot.
    addBuiltIn(13, QStringLiteral("ｶｲｷﾞｮｰ"));
    addBuiltIn(10, QStringLiteral("ｶｲｷﾞｮｰ"));
    addBuiltIn(9, QStringLiteral("ﾀﾌﾞ"));
    loadSymbolFile(folder, SingleFile, true);
    loadSymbolFile(folder, DoubleFile, false);
    setPhoneticDetail();
    loadKanjiFile(folder);
    return m_log.isEmpty();
}

void CShosaiYomi::log(const QString &text)
{
    // All faults are kept in m_log, but only the first kLogLimit are printed, and one notice is
    // printed when the next one arrives.
    if (m_log.size() < kLogLimit) {
        std::fprintf(stderr, "tolvane: %s\n", qPrintable(text));
    } else if (m_log.size() == kLogLimit) {
        std::fprintf(stderr, "tolvane: further faults in the reading dictionaries are not shown\n");
    }
    m_log.append(text);
}

void CShosaiYomi::addBuiltIn(int code, const QString &reading)
{
    Entry entry;
    entry.m_yomi_detail = reading;
    entry.m_yomi_plain = reading;
    entry.m_char_type = kBuiltInType;
    m_entries.push_back(entry);
    m_entry_count = int(m_entries.size()) - 1;
    // m_entry_count is the index of the newest entry, as the list starts with the placeholder.
    m_single_map[code] = quint16(m_entry_count);
}

bool CShosaiYomi::addEntry(const Entry &entry, const QString &file, int line)
{
    // Once the cap is hit, it is logged a single time per load, even across files.
    if (m_entry_count >= MaxEntries) {
        if (!m_capLogged)
            log(QStringLiteral("%1:%2: the dictionaries hold %3 characters at most; the rest is skipped")
                    .arg(file)
                    .arg(line)
                    .arg(MaxEntries));
        m_capLogged = true;
        return false;
    }
    m_entries.push_back(entry);
    m_entry_count = int(m_entries.size()) - 1;
    return true;
}

void CShosaiYomi::loadSymbolFile(const QString &folder, const QString &name, bool single)
{
    const auto lines = TextFile::readLines(QDir(folder).filePath(name));
    if (!lines) {
        log(QStringLiteral("%1: cannot be read").arg(name));
        return;
    }
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QStringList fields = lines->at(i).split(QLatin1Char('\t'));
        // Lines that do not split into exactly five tab fields are skipped without a log line.
        if (fields.size() != 5)
            continue;
        const int lineNo = int(i) + 1;
        const auto bad = [&](const QString &why) { log(QStringLiteral("%1:%2: %3").arg(name).arg(lineNo).arg(why)); };
        const QString ch = firstCharacter(fields.at(0));
        const int size = byteNumber(fields.at(3));
        int type = byteNumber(fields.at(4));
        if (ch.isEmpty()) {
            bad(QStringLiteral("no character"));
            continue;
        }
        if (size < 0 || type < 0) {
            bad(QStringLiteral("size and type must be whole numbers from 0 to 255"));
            continue;
        }
        const QByteArray code = ownCode(ch);
        // The CP932 code must match the file's width, and a double-byte code must start with a
        // lead byte, which keeps its index below 32768.
        if (code.size() != (single ? 1 : 2) || (!single && !isLeadByte(uchar(code.at(0))))) {
            bad(QStringLiteral("%1 is not a %2 character").arg(ch, single ? "single-byte" : "double-byte"));
            continue;
        }
        // The type names stop at 15: a higher type is a symbol like any other.
        if (type >= kTypeCount)
            type = 0;
        Entry entry;
        entry.m_yomi_phonetic = fields.at(1);
        // Detailed and plain readings both start from the third field; setPhoneticDetail may
        // change the detailed one later.
        entry.m_yomi_detail = fields.at(2);
        entry.m_yomi_plain = fields.at(2);
        entry.m_char_size = quint8(size);
        entry.m_char_type = quint8(type);
        // At the cap the rest of this file is given up.
        if (!addEntry(entry, name, lineNo))
            return;
        if (single)
            m_single_map[uchar(code.at(0))] = quint16(m_entry_count);
        else
            m_double_map[Get_DbcsIndex(ch)] = quint16(m_entry_count);
    }
}

void CShosaiYomi::loadKanjiFile(const QString &folder)
{
    const auto lines = TextFile::readLines(QDir(folder).filePath(KanjiFile));
    if (!lines) {
        log(QStringLiteral("%1: cannot be read").arg(KanjiFile));
        return;
    }
    for (qsizetype i = 0; i < lines->size(); ++i) {
        // Four space-separated fields: the character, an unread field, the detailed reading and
        // the plain reading.
        const QStringList fields = lines->at(i).split(QLatin1Char(' '));
        if (fields.size() != 4)
            continue;
        const int lineNo = int(i) + 1;
        const QString ch = firstCharacter(fields.at(0));
        const QByteArray code = ownCode(ch);
        if (code.size() != 2 || !isLeadByte(uchar(code.at(0)))) {
            log(QStringLiteral("%1:%2: \"%3\" is not a double-byte character").arg(KanjiFile).arg(lineNo).arg(ch));
            continue;
        }
        Entry entry;
        entry.m_yomi_detail = fields.at(2);
        entry.m_yomi_plain = fields.at(3);
        entry.m_char_type = kKanjiType;
        if (!addEntry(entry, KanjiFile, lineNo))
            return;
        m_double_map[Get_DbcsIndex(ch)] = quint16(m_entry_count);
    }
}

void CShosaiYomi::setPhoneticDetail()
{
    // These kana sound like others when read alone; their phonetic reading tells them apart. An entry
    // with no phonetic reading keeps the reading it has rather than falling silent.
    const auto apply = [this](int entry) {
        // Entry 0 means the character has no entry, and there is nothing to change.
        if (entry > 0 && !m_entries[entry].m_yomi_phonetic.isEmpty())
            m_entries[entry].m_yomi_detail = m_entries[entry].m_yomi_phonetic;
    };
    for (const QString &ch : characters(QStringLiteral("ﾝｦんをンヲゐゑヰヱヴ"))) {
        int width = 0;
        apply(entryOf(ch, &width));
    }
}

quint16 CShosaiYomi::Get_DbcsIndex(const QString &ch)
{
    const QByteArray bytes = AnsiCodec::toAnsi(ch);
    if (bytes.size() < 2)
        return 0;
    // Bytes 0x81 0x40 give 0 and 0x82 0xA0 give 0x160; a character of fewer than two bytes gives
    // 0.
    return quint16((uchar(bytes.at(0)) * 256 + uchar(bytes.at(1)) - 0x8140) & 0xFFFF);
}

int CShosaiYomi::entryOf(const QString &ch, int *width) const
{
    // The yen sign and overline take the full-width form's entry but still count as one byte wide.
    if (const QString fullWidth = ownReadingOf(ch); !fullWidth.isEmpty()) {
        const int entry = entryOf(fullWidth, width);
        *width = 1;
        return entry;
    }
    const QByteArray code = ownCode(ch);
    *width = code.size() == 1 ? 1 : 2;
    if (code.size() == 1)
        return m_single_map[uchar(code.at(0))];
    // The same index as Get_DbcsIndex; an empty map before any load gives 0.
    if (code.size() == 2 && isLeadByte(uchar(code.at(0))) && !m_double_map.empty())
        return m_double_map[(uchar(code.at(0)) * 256 + uchar(code.at(1)) - 0x8140) & 0x7FFF];
    return 0;
}

QString CShosaiYomi::nameOf(const QString &ch) const
{
    int width = 0;
    const int n = entryOf(ch, &width);
    return n > 0 && n < int(m_entries.size()) ? m_entries[n].m_yomi_plain : QString();
}

CShosaiYomi::Found CShosaiYomi::Find_CharEntry(const QString &ch, bool phonetic, bool normal, bool single) const
{
    Found found;
    const int n = entryOf(ch, &found.width);
    // A character with no entry reads as itself, with type 1, size 0 and the width entryOf found.
    if (n <= 0 || n >= int(m_entries.size())) {
        // Not in the tables: a plain character of its own, so the user still hears it.
        found.type = kKanjiType;
        found.reading = ch;
        return found;
    }
    const Entry &e = m_entries[n];
    found.type = e.m_char_type;
    found.size = e.m_char_size;
    // The phonetic reading wins when asked for and present; the plain one is taken for a normal
    // reading, or for types 2 and 3 within a longer text; otherwise the detailed one, so a lone
    // kana is said in detail.
    if (phonetic && !e.m_yomi_phonetic.isEmpty())
        found.reading = e.m_yomi_phonetic;
    else if (normal || ((found.type == 2 || found.type == 3) && !single))
        found.reading = e.m_yomi_plain;
    else
        found.reading = e.m_yomi_detail;
    return found;
}

QString CShosaiYomi::sizeWord(int type, int size)
{
    // Only types 2 to 6 and 8 get a size word; a size the type does not name gets none.
    switch (type) {
    case 2:
    case 3:
        return size == 2 ? QStringLiteral("ｺﾓｼﾞﾉ") : QString();
    case 4:
        return size == 1 ? QStringLiteral("ｵｵﾓｼﾞﾉ|") : QString();
    case 5:
    case 6:
    case 8:
        return size == 1 ? QStringLiteral("ｵｵﾓｼﾞﾉ") : size == 2 ? QStringLiteral("ｺﾓｼﾞﾉ") : QString();
    default:
        return {};
    }
}

QString CShosaiYomi::Get_ShosaiYomi(const QString &str, bool phonetic, bool normal, bool vc_enable) const
{
    const QStringList chars = characters(str);
    // Whether the text is a single character decides, in Find_CharEntry, between plain and
    // detailed readings of types 2 and 3.
    const bool single = chars.size() == 1;
    QString out;
    QString mark;
    QString lastMark;
    int prevType = 0;
    int prevSize = 0;
    for (const QString &ch : chars) {
        const Found f = Find_CharEntry(ch, phonetic, normal, single);
        // Without pitch marks a type whose width is not marked leaves the mark unchanged, so
        // nothing new is said for it; with them it takes kPitch0.
        if (!isWidthType(f.type)) {
            if (vc_enable)
                mark = kPitch0;
        } else if (f.width == 1) {
            mark = vc_enable ? kPitch2 : kHankaku;
        } else {
            mark = !vc_enable ? kZenkaku : f.type == 3 ? kPitch1 : kPitch0;
        }
        // A mark is said only when it changes: two half-width characters in a row say kHankaku
        // once, and a full-width one after them says kZenkaku.
        if (mark != lastMark) {
            out += mark;
            lastMark = mark;
        }
        // With pitch marks on, hiragana and katakana are told apart by pitch, not by name.
        if (f.type != prevType && ((f.type != 2 && f.type != 3) || !vc_enable))
            out += m_type_names.value(f.type);
        if (f.size != prevSize)
            out += sizeWord(f.type, f.size);
        prevSize = f.size;
        out += f.reading;
        // Each character is followed by a pause unless the reading is normal.
        if (!normal)
            out += kPause;
        prevType = f.type;
    }
    return out;
}

QString CShosaiYomi::Get_NamerakaYomi(const QString &str, const QString &kuten_read, const QString &kakko_read,
                                      const QString &kigou_read) const
{
    const QString on = QStringLiteral("1");
    QString out;
    QString prev;
    QString unit;
    bool named = false;
    int count = 0;
    // A run of one named character: 2 adds its reading once more, 3 twice more, and 4 or more add
    // "が", the count, "個" and a pause, so five in a row give the reading, a pause, then "が5個" and
    // a pause.
    const auto flush = [&] {
        if (count == 2)
            out += unit;
        else if (count == 3)
            out += unit + unit;
        else if (count >= 4)
            out += QStringLiteral("が") + QString::number(count) + QStringLiteral("個") + kPause;
    };
    for (const QString &ch : characters(str)) {
        // Only a named character's run is counted; an unnamed repeat goes out again as itself.
        if (ch == prev && named) {
            ++count;
            continue;
        }
        flush();
        const Found f = Find_CharEntry(ch, false, false, false);
        // A setting counts as on only when it is exactly "1"; types 10 and 11 follow their own
        // setting, and every other type follows kigou_read.
        const bool say =
            !isPassedThrough(f.type) && ((kuten_read == on && f.type == 11) || (kakko_read == on && f.type == 10) ||
                                         (kigou_read == on && f.type != 10 && f.type != 11));
        if (say) {
            out += f.reading + kPause;
            unit = f.reading;
        } else {
            out += ch;
            unit = ch;
        }
        named = say;
        prev = ch;
        count = 1;
    }
    // Ends a run still open at the end of the text.
    flush();
    return out;
}

QString CShosaiYomi::Get_TypedYomi(const QString &ch, bool phonetic, bool vc) const
{
    // The tables are keyed by CP932 codes, not by the character's Unicode number.
    const QByteArray code = ownReadingOf(ch).isEmpty() ? ownCode(ch) : QByteArray();
    if (code.size() == 1)
        return Get_AsciiYomi(uchar(code.at(0)), phonetic, vc);
    // A normal reading: plain readings with no pauses, marks by `vc`.
    return Get_ShosaiYomi(ch, phonetic, true, vc);
}

QString CShosaiYomi::Get_AsciiYomi(qint32 code, bool phonetic, bool vc) const
{
    // Empty for a code out of range, a code with no entry, or an index past the list.
    if (code < 0 || code >= 256 || m_single_map[code] == 0 || m_single_map[code] >= m_entries.size())
        return {};
    const Entry &e = m_entries[m_single_map[code]];
    // A single-byte character always starts with the half-width mark or its pitch mark.
    QString out = vc ? kPitch2 : kHankaku;
    out += sizeWord(e.m_char_type, e.m_char_size);
    out += (phonetic && !e.m_yomi_phonetic.isEmpty()) ? e.m_yomi_phonetic : e.m_yomi_plain;
    return out;
}
