#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

// How each character the program can describe is read to a blind user: its readings and its kind,
// from kigou95_b.txt (single-byte characters), kigou95_a.txt (double-byte characters) and
// tankan95.txt (kanji). Characters are keyed by their CP932 code, so characters that CP932 folds
// together (〜 and ～ for one) share an entry.
//
// Three readings are built from the tables: the detailed one (each character with its width, kind and
// letter size, said only where they change, or pitch marks in place of the width and kana words),
// the smooth one (the text itself, with punctuation, brackets and symbols named on request and runs
// of one repeated symbol counted) and the one of a single typed byte.
class CShosaiYomi
{
public:
    static constexpr int MaxEntries = 8000;
    static const QString SingleFile; // kigou95_b.txt
    static const QString DoubleFile; // kigou95_a.txt
    static const QString KanjiFile;  // tankan95.txt

    // Builds the tables from the three files in `folder` (the current directory when empty). A missing
    // file, a bad line or an entry past the cap is skipped and logged, and the load goes on, so the
    // tables are always usable; true when nothing had to be skipped.
    bool InitInstance(const QString &folder = QString());

    // The detailed reading of `str`. `phonetic` prefers phonetic readings; `normal` takes the plain
    // readings joined without pauses (else detailed readings each followed by "|"); `vc_enable` says
    // pitch marks in place of the width and kana-type words.
    QString Get_ShosaiYomi(const QString &str, bool phonetic, bool normal, bool vc_enable) const;
    // The smooth reading of `str`: punctuation ("1" in `kuten_read`), brackets (`kakko_read`) and all
    // other symbols (`kigou_read`) are said by name.
    QString Get_NamerakaYomi(const QString &str, const QString &kuten_read, const QString &kakko_read,
                             const QString &kigou_read) const;
    // The reading of one typed single-byte character code; empty for a code with no entry.
    QString Get_AsciiYomi(qint32 code, bool phonetic, bool vc) const;
    // The reading of one character typed into a box (a surrogate pair held whole): a character of
    // one CP932 byte as Get_AsciiYomi reads its code, any other as the detailed reading reads a
    // character typed into a composition (plain reading, marks by `vc`).
    QString Get_TypedYomi(const QString &ch, bool phonetic, bool vc) const;

    // The plain reading the tables give one character (a surrogate pair held whole), whatever its
    // kind; empty when they have none.
    QString nameOf(const QString &ch) const;

    int entryCount() const { return m_entry_count; }
    // What the last load skipped, one line each.
    const QStringList &loadLog() const { return m_log; }

private:
    struct Entry {
        QString m_yomi_detail;
        QString m_yomi_phonetic;
        QString m_yomi_plain;
        quint8 m_char_type = 0;
        quint8 m_char_size = 0;
    };
    struct Found {
        QString reading;
        int type = 0;
        int width = 0;
        int size = 0;
    };

    void clear();
    void addBuiltIn(int code, const QString &reading);
    void loadSymbolFile(const QString &folder, const QString &name, bool single);
    void loadKanjiFile(const QString &folder);
    bool addEntry(const Entry &entry, const QString &file, int line);
    void setPhoneticDetail();
    void log(const QString &text);

    static quint16 Get_DbcsIndex(const QString &ch);
    // The entry of `ch` (one character, a surrogate pair held whole), 0 when it has none.
    int entryOf(const QString &ch, int *width) const;
    // The reading of one character; a character without an entry is a plain character read as itself.
    Found Find_CharEntry(const QString &ch, bool phonetic, bool normal, bool single) const;
    static QString sizeWord(int type, int size);

    std::vector<Entry> m_entries; // index 0 stays empty
    int m_entry_count = 0;
    std::array<quint16, 257> m_single_map{};
    std::vector<quint16> m_double_map;
    QStringList m_type_names;
    QStringList m_log;
    bool m_capLogged = false;
};
