/*
 * Reads caption.txt, skipping blank lines and lines with "#" in the first column. The first
 * remaining line with exactly one comma is the header, giving the language before the comma and
 * the font name after it. Each later line is a text, with the two characters backslash and r
 * replaced by CR LF. The table is kept only when exactly 54 texts were read.
 */
#include "core/CStringTable.h"

#include "platform/TextFile.h"

#include <QFileInfo>

namespace {

bool isBlank(const QString &line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

const QString CStringTable::FileName = QStringLiteral("caption.txt");

CStringTable &CStringTable::instance()
{
    static CStringTable table;
    return table;
}

bool CStringTable::InitInstance()
{
    // A missing file returns before the table is cleared, so the texts loaded before stay.
    if (!QFileInfo::exists(FileName))
        return false;
    ExitInstance();
    const auto lines = TextFile::readLines(FileName);
    if (!lines)
        return false;

    bool haveHeader = false;
    for (const QString &line : *lines) {
        // Only a "#" in the very first column makes a comment; indented, it is part of a text.
        if (isBlank(line) || line.startsWith(QLatin1Char('#')))
            continue;
        if (!haveHeader) {
            // Until a header is found, lines such as "ja,Font,x" with other than one comma are
            // dropped.
            if (line.count(QLatin1Char(',')) != 1)
                continue;
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            m_lang = line.left(comma);
            m_fontName = line.mid(comma + 1);
            haveHeader = true;
            continue;
        }
        QString text = line;
        text.replace(QLatin1String("\\r"), QLatin1String("\r\n"));
        m_texts.append(text);
    }

    if (m_texts.size() == Count)
        return true;
    // The header is cleared too, so Get_Lang and Get_FontName give "".
    ExitInstance();
    return false;
}

void CStringTable::ExitInstance()
{
    m_lang.clear();
    m_fontName.clear();
    m_texts.clear();
}

QString CStringTable::Get_(int index) const
{
    if (index < 1 || index > m_texts.size())
        return {};
    return m_texts.at(index - 1);
}
