#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class QListView;

// The item list's rows: every row as tall as the longest texts of the list need, wrapped at the
// list's width in its font, so no row is cut at the right edge at any font size. One height for all
// rows keeps a list of tens of thousands fast (the view measures one row, not each), and finding the
// texts that need it most reads their lengths only: a few of the widest are laid out to measure.
class WrappedRows : public QStyledItemDelegate
{
public:
    explicit WrappedRows(QListView *list);

    // The list now shows `rows`.
    void setRows(const QStringList &rows);
    // Row `text` changed in place: the rows grow should it need more room, and never shrink here.
    void rowChanged(const QString &text);
    // The font or the width changed: the height is found again.
    void refit();
    int rowHeight() const { return m_height; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // How many of the widest texts are measured.
    static constexpr qsizetype kMeasured = 16;

private:
    // The height `text` takes wrapped at the list's width, margins included.
    int heightOf(const QString &text) const;
    int textWidth() const;
    void apply(int height);

    QListView *m_list;
    // The texts that look widest, widest first.
    QStringList m_widest;
    int m_height = 0;
};
