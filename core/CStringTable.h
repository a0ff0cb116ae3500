#pragma once

#include <QString>
#include <QStringList>

// The user-interface texts of caption.txt in the current directory, numbered from 1, with the
// interface language code and font name from the file's header line.
class CStringTable
{
public:
    static constexpr int Count = 54;
    static const QString FileName;

    // The program-wide table.
    static CStringTable &instance();

    // True only when caption.txt exists and holds exactly 54 texts; otherwise the table is empty
    // (or untouched when there is no file).
    bool InitInstance();
    void ExitInstance();

    QString Get_Lang() const { return m_lang; }
    QString Get_FontName() const { return m_fontName; }
    // "" outside 1..the count.
    QString Get_(int index) const;
    int count() const { return int(m_texts.size()); }

private:
    QString m_lang;
    QString m_fontName;
    QStringList m_texts;
};
