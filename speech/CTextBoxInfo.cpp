/*
 * Derives the caret's row and byte column by counting line breaks in the viewed text before the
 * caret, the column measured with AnsiCodec. Initialize reads the font metrics once. Without a
 * view, every caret query answers 1.
 */
#include "speech/CTextBoxInfo.h"

#include "platform/AnsiCodec.h"

#include <QFont>
#include <QFontMetrics>

namespace {

qint32 caretOf(const TextBoxView &v)
{
    return qBound(0, v.selStart + v.selLength, qint32(v.text.size()));
}

qint32 lineStartOf(const QString &text, qint32 pos)
{
    if (pos < 2)
        return 0;
    // The search begins at pos - 2, and the start lands two units past the break found, so with a
    // two-unit break after "abc" a caret at 5 finds the break at 3 and starts its line at 5.
    const qsizetype cr = text.lastIndexOf(TextBoxView::LineBreak, pos - 2);
    return cr < 0 ? 0 : qint32(cr + 2);
}

} // namespace

void CTextBoxInfo::Initialize(const QFont &font, const TextBoxView *view)
{
    const QFontMetrics metrics(font);
    m_height = metrics.height();
    m_avgWidth = metrics.averageCharWidth();
    m_leading = qMax(0, metrics.lineSpacing() - metrics.height());
    m_view = view;
}

qint32 CTextBoxInfo::Get_LineNum() const
{
    if (!m_view)
        return 1;
    return qint32(m_view->text.count(TextBoxView::LineBreak)) + 1;
}

qint32 CTextBoxInfo::Get_CurrentRow() const
{
    if (!m_view)
        return 1;
    return qint32(QStringView(m_view->text).left(caretOf(*m_view)).count(TextBoxView::LineBreak)) + 1;
}

qint32 CTextBoxInfo::Get_CurrentCol() const
{
    if (!m_view)
        return 1;
    const QString &text = m_view->text;
    const qint32 caret = caretOf(*m_view);
    const qint32 start = lineStartOf(text, caret);
    return qint32(AnsiCodec::byteLength(text.mid(start, caret - start)) + 1);
}
