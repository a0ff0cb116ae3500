/*
 * Keeps one row height for a whole QListView. setRows picks the kMeasured texts of greatest rough
 * width, and refit lays each out with QTextLayout at the viewport's width and keeps the tallest,
 * never less than a blank line. apply stores that height and makes the view lay its rows out
 * again. After that, sizeHint gives every row this height and paint draws wrapped text from the
 * top. rowChanged offers one more text and only lets the height grow.
 */
#include "frame/WrappedRows.h"

#include <QApplication>
#include <QListView>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace {

// How wide a text looks without laying it out: a character of the East Asian wide kind counts twice.
qsizetype roughWidth(const QString &text)
{
    // Example: "ab日本" counts 1+1+2+2 = 6. Any UTF-16 unit from U+1100 up counts 2, surrogate
    // halves included, so an emoji counts 4.
    qsizetype width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

} // namespace

WrappedRows::WrappedRows(QListView *list) : QStyledItemDelegate(list), m_list(list)
{
    list->setItemDelegate(this);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void WrappedRows::setRows(const QStringList &rows)
{
    // The widest few by their rough widths, found in one pass over the lengths.
    QList<QPair<qsizetype, qsizetype>> widest;
    // Pairs of (rough width, row index), widest first, with room for one extra before trimming.
    widest.reserve(kMeasured + 1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qsizetype w = roughWidth(rows.at(i));
        // Once the list is full, a text no wider than the narrowest kept one is skipped, so on
        // equal widths the earlier row stays.
        if (widest.size() == kMeasured && w <= widest.last().first)
            continue;
        // A new width goes after any equal ones: inserting 7 into [9,7,5] gives [9,7,7,5].
        const auto at = std::upper_bound(widest.begin(), widest.end(), w,
                                         [](qsizetype v, const QPair<qsizetype, qsizetype> &p) { return v > p.first; });
        widest.insert(at, {w, i});
        if (widest.size() > kMeasured)
            widest.removeLast();
    }
    m_widest.clear();
    for (const auto &[width, row] : widest)
        m_widest << rows.at(row);
    refit();
}

void WrappedRows::rowChanged(const QString &text)
{
    // A text is kept while fewer than kMeasured are held, or when it looks wider than the last
    // one. It goes to the front, and the last is dropped.
    if (m_widest.size() < kMeasured || roughWidth(text) > roughWidth(m_widest.last())) {
        m_widest.prepend(text);
        if (m_widest.size() > kMeasured)
            m_widest.removeLast();
    }
    apply(std::max(m_height, heightOf(text)));
}

void WrappedRows::refit()
{
    // Starting from a blank row's height keeps at least one line for an empty list or empty texts.
    int height = heightOf(QString());
    for (const QString &text : m_widest)
        height = std::max(height, heightOf(text));
    apply(height);
}

void WrappedRows::apply(int height)
{
    // An unchanged height costs no new layout.
    if (height == m_height)
        return;
    m_height = height;
    // The view keeps one row size until told that it changed.
    emit sizeHintChanged(m_list->model() ? m_list->model()->index(0, 0) : QModelIndex());
    // Lays the rows out again with the new height.
    m_list->doItemsLayout();
}

int WrappedRows::textWidth() const
{
    const QStyle *style = m_list->style();
    // The margin on each side is the focus frame's margin plus 1. With a 300-pixel viewport and a
    // margin of 2+1, the text gets 294 pixels; it never gets less than 1, even in a viewport of
    // zero width.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    return std::max(m_list->viewport()->width() - 2 * margin, 1);
}

int WrappedRows::heightOf(const QString &text) const
{
    const QFont font = m_list->font();
    // An empty text is measured as one space, so it still gets one line's height.
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    const int width = textWidth();
    qreal height = 0;
    layout.beginLayout();
    // Each line takes the full width and their heights add up. The total is rounded up, then the
    // top and bottom margins are added.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, m_list) + 1;
    return int(std::ceil(height)) + 2 * margin;
}

QSize WrappedRows::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Before the first apply, m_height is 0, so a blank row's height is given instead.
    return QSize(m_list->viewport()->width(), m_height > 0 ? m_height : heightOf(QString()));
}

void WrappedRows::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem wrapped = option;
    // WrapText makes the base delegate wrap as heightOf measured; without it long texts would be
    // cut at the right.
    wrapped.features |= QStyleOptionViewItem::WrapText;
    // The text from the top, as it was measured: what a row of the common height has spare is below.
    wrapped.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    QStyledItemDelegate::paint(painter, wrapped, index);
}
