// The views of the main window: the tree of sources and categories, the item list, the text box,
// colours, fonts and layout.
#include "frame/MainForm.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/SettingsIndex.h"
#include "dialogs/IAppColor.h"
#include "frame/WrappedRows.h"
#include "menu/IVoiceMenu.h"
#include "menu/VoiceMenu.h"
#include "platform/ColorRef.h"
#include "sources/CNewsSource.h"
#include "speech/CTextBoxInfo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>
#include <QtMath>

#include <algorithm>

namespace {

constexpr quint32 kMarkYellow = 0x00FFFF;
// Each node's key: a source "c<source>", a category "b<source>_<category>".
constexpr int kKeyRole = Qt::UserRole;

QString settingText(int index)
{
    return CSettings::instance().Get_(index);
}

// A setting as a number; `fallback` when it is none.
qint32 settingNumber(int index, qint32 fallback)
{
    bool ok = false;
    const qint32 value = settingText(index).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool treeShown()
{
    return settingText(SettingsIndex::ShowTree) == QLatin1String("1");
}

QString sourceKey(qint32 source)
{
    return QStringLiteral("c%1").arg(source);
}

QString categoryKey(qint32 source, qint32 category)
{
    return QStringLiteral("b%1_%2").arg(source).arg(category);
}

} // namespace

int MainForm::clientWidth() const
{
    return centralWidget()->width();
}

int MainForm::clientHeight() const
{
    return centralWidget()->height();
}

QString MainForm::listLine(qint32 index, qint32 count, const QString &text)
{
    const auto digits = [](qint32 n) { return QString::number(n).size(); };
    const qsizetype blanks = qMax<qsizetype>(digits(count) - digits(index), 0) + 2;
    return QString(blanks, QLatin1Char(' ')) + QString::number(index) + QLatin1Char('.') + QChar(0x3000) +
           shownOnALine(text);
}

QString MainForm::shownOnALine(const QString &text)
{
    // The views lay out all they are given on the only thread: a headline of megabytes would hold
    // the keys for as long. What is spoken and copied comes from the voice menu, whole.
    constexpr qsizetype kShown = 300;
    QString shown = text;
    if (text.size() > kShown) {
        const qsizetype cut = text.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown;
        shown = text.left(cut) + QChar(0x2026);
    }
    // A text that breaks its line (a headline written on two lines) is shown with its breaks as
    // blanks, wrapping only where the row is too narrow for it, as every other text does.
    const auto breaks = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == 0x85 || u == QChar::LineSeparator ||
               u == QChar::ParagraphSeparator;
    };
    if (std::none_of(shown.cbegin(), shown.cend(), breaks))
        return shown;
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    std::replace_if(shown.begin(), shown.end(), breaks, QLatin1Char(' '));
    return shown;
}

void MainForm::Init_Tree()
{
    TreeView_Board->hide();
    TreeView_Board->clear();
    m_nodes.clear();
    if (CNewsSource *news = VMenu ? VMenu->newsSource() : nullptr) {
        for (int i = 1; i <= news->Get_Num(); ++i)
            addNode(sourceKey(i), nullptr, news->Get_SourceName(i), 1);
    }
    TreeView_Board->setVisible(treeShown());
}

QTreeWidgetItem *MainForm::addNode(const QString &key, QTreeWidgetItem *parent, const QString &text, int image)
{
    if (m_nodes.contains(key))
        return nullptr;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView_Board);
    node->setText(0, shownOnALine(text));
    node->setData(0, kKeyRole, key);
    // Looked up once: the style reads the picture again at every call, which for a source with
    // thousands of categories took most of a minute.
    if (m_nodeIcons[0].isNull()) {
        m_nodeIcons[0] = style()->standardIcon(QStyle::SP_DirIcon);
        m_nodeIcons[1] = style()->standardIcon(QStyle::SP_FileIcon);
    }
    node->setIcon(0, m_nodeIcons[image == 1 ? 0 : 1]);
    m_nodes.insert(key, node);
    return node;
}

void MainForm::markNode(QTreeWidgetItem *node, bool current)
{
    if (!node)
        return;
    // Only a node whose look changes is touched: each change makes the view find the node's place,
    // which takes long among a hundred thousand categories.
    const QBrush background = current ? QBrush(ColorRef::toColor(kMarkYellow)) : QBrush();
    if (current)
        TreeView_Board->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    else if (node->isSelected())
        node->setSelected(false);
    if (node->background(0) != background)
        node->setBackground(0, background);
}

void MainForm::Update_Tree()
{
    if (!VMenu)
        return;
    const qint32 s = VMenu->Get_SourceIdx();
    const qint32 c = VMenu->Get_CategoryIdx();
    if (s == m_tree_source && c == m_tree_category)
        return;
    CNewsSource *news = VMenu->newsSource();

    if (s == 0) {
        for (int i = 0; i < TreeView_Board->topLevelItemCount(); ++i) {
            markNode(TreeView_Board->topLevelItem(i), false);
            TreeView_Board->topLevelItem(i)->setExpanded(false);
        }
    } else if (c > 0) {
        // The marked source may be gone: the tree was rebuilt with fewer sources since.
        if (QTreeWidgetItem *before = m_tree_source > 0 ? m_nodes.value(sourceKey(m_tree_source)) : nullptr)
            before->setBackground(0, QBrush());
        QTreeWidgetItem *parent = m_nodes.value(sourceKey(s));
        // A source's categories are added on its first visit and kept until the tree is rebuilt.
        const qint32 count = (news && parent) ? news->Get_CategoryNum(qint16(s), QString()) : 0;
        for (qint32 k = 1; k <= count; ++k) {
            if (!addNode(categoryKey(s, k), parent, news->Get_CategoryName(qint16(s), qint16(k)), 2))
                break;
        }
        for (int k = 1; parent && k <= parent->childCount(); ++k)
            markNode(parent->child(k - 1), k == c);
        if (QTreeWidgetItem *node = m_nodes.value(categoryKey(s, c))) {
            node->parent()->setExpanded(true);
            TreeView_Board->scrollToItem(node);
        }
    } else {
        for (int i = 0; i < TreeView_Board->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = TreeView_Board->topLevelItem(i);
            markNode(node, i + 1 == s);
            node->setExpanded(false);
        }
        if (QTreeWidgetItem *node = m_nodes.value(sourceKey(s)))
            TreeView_Board->scrollToItem(node);
    }
    m_tree_source = s;
    m_tree_category = c;
}

void MainForm::Update_List()
{
    if (!VMenu)
        return;
    const qint32 count = VMenu->Get_ItemNum();
    if (VMenu->Get_MenuNo() != VoiceMenu::ReadingView)
        showItems(count);
    selectListEntry(VMenu->Get_Index());
    Show_Counter(VMenu->Get_Index(), count);
}

void MainForm::showItems(qint32 count)
{
    // A list of as many rows is changed only where its items changed: a move in a list of tens of
    // thousands changes a few rows, and making them all again (and laying them all out) held the
    // next key for a second.
    if (List_Select->count() == count && m_listItems.size() == count) {
        for (qint32 i = 1; i <= count; ++i) {
            const QString item = VMenu->Get_Item(i);
            if (item == m_listItems.at(i - 1))
                continue;
            const QString line = listLine(i, count, item);
            List_Select->item(i - 1)->setText(line);
            m_rows->rowChanged(line);
            m_listItems[i - 1] = item;
        }
        return;
    }
    m_listItems.clear();
    m_listItems.reserve(qMax(count, 0));
    QStringList lines;
    lines.reserve(qMax(count, 0));
    for (qint32 i = 1; i <= count; ++i) {
        m_listItems << VMenu->Get_Item(i);
        lines << listLine(i, count, m_listItems.last());
    }
    List_Select->setUpdatesEnabled(false);
    List_Select->clear();
    List_Select->addItems(lines);
    m_rows->setRows(lines);
    List_Select->setUpdatesEnabled(true);
}

void MainForm::selectListEntry(qint32 index)
{
    if (index > 0 && index <= List_Select->count())
        List_Select->setCurrentRow(index - 1);
}

void MainForm::setMessageText(const QString &text)
{
    m_messageText = text;
    // Each CR LF is one line end in the text box; positions are mapped back when a line is selected.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text_Msg->setPlainText(shown);
    if (!m_reading_view && !inReadingView())
        placeMessageAndList();
}

void MainForm::selectMessageRange(qint32 start, qint32 length)
{
    const auto shownPosition = [this](qint64 position) {
        position = qBound<qint64>(0, position, m_messageText.size());
        qint64 pairs = 0;
        for (qint64 i = 0; i < position && i + 1 < m_messageText.size(); ++i) {
            if (m_messageText.at(i) == QLatin1Char('\r') && m_messageText.at(i + 1) == QLatin1Char('\n'))
                ++pairs;
        }
        return int(position - pairs);
    };
    const int from = shownPosition(start);
    const int to = qMax(from, shownPosition(qint64(start) + qMax(length, 0)));
    const int end = Text_Msg->document()->characterCount() - 1;
    QTextCursor cursor = Text_Msg->textCursor();
    cursor.setPosition(qMin(from, end));
    cursor.setPosition(qMin(to, end), QTextCursor::KeepAnchor);
    Text_Msg->setTextCursor(cursor);
    Text_Msg->ensureCursorVisible();
}

void MainForm::Switch_Color()
{
    if (!m_appColor)
        return;
    const qint16 scheme = IAppColor::settingScheme(SettingsIndex::ColorScheme);
    const qint32 fore = IAppColor::settingColour(SettingsIndex::OwnText);
    const qint32 back = IAppColor::settingColour(SettingsIndex::OwnBack);
    m_appColor->Set_ForeBackColor(Text_Msg, scheme, fore, back);
    m_appColor->Set_ForeBackColor(List_Select, scheme, fore, back);
    m_appColor->Set_HighLightColor(scheme, IAppColor::settingColour(SettingsIndex::OwnCursorText),
                                   IAppColor::settingColour(SettingsIndex::OwnCursorBack));
}

void MainForm::Switch_Font()
{
    const QString name = settingText(SettingsIndex::FontName);
    if (name.isEmpty())
        return;
    // A font this system lacks (the settings may come from another one) gives way to the interface
    // font, rather than to whatever the font matching finds for each script.
    const QStringList families{name, CStringTable::instance().Get_FontName()};
    for (QWidget *widget : {static_cast<QWidget *>(Text_Msg), static_cast<QWidget *>(List_Select)}) {
        QFont font = widget->font();
        font.setFamilies(families);
        widget->setFont(font);
    }
}

void MainForm::Switch_FontSize()
{
    if (isMinimized())
        return;
    const qint32 points = settingNumber(SettingsIndex::FontSize, 0);
    if (points > 0) {
        for (QWidget *widget : {static_cast<QWidget *>(Text_Msg), static_cast<QWidget *>(List_Select)}) {
            QFont font = widget->font();
            font.setPointSize(points);
            widget->setFont(font);
        }
    }
    const int m = TreeView_Board->x();
    const auto setHeight = [](QWidget *w, int height) {
        if (height >= 0)
            w->resize(w->width(), height);
    };
    const auto setWidth = [](QWidget *w, int width) {
        if (width >= 0)
            w->resize(width, w->height());
    };
    setWidth(Text_Msg,
             treeShown() ? clientWidth() - TreeView_Board->width() - 3 * m : clientWidth() - 2 * Text_Msg->x());
    setWidth(List_Select, Text_Msg->width());
    if (inReadingView()) {
        setHeight(Text_Msg, clientHeight() - Text_Msg->y() - m);
        setHeight(List_Select, clientHeight() - List_Select->y() - m);
    } else {
        selectListEntry(VMenu ? VMenu->Get_Index() : 0);
        placeMessageAndList();
    }
    setHeight(TreeView_Board, clientHeight() - TreeView_Board->y() - m);
    Picture_Set->move(List_Select->x() + List_Select->width() - Picture_Set->width(), Picture_Set->y());
    m_rows->refit();
}

void MainForm::placeMessageAndList()
{
    const int m = TreeView_Board->x();
    const int height = messageHeight();
    if (Text_Msg->height() != height)
        Text_Msg->resize(Text_Msg->width(), height);
    const int listTop = Text_Msg->y() + Text_Msg->height() + m;
    const int listHeight = qMax(clientHeight() - listTop - m, 0);
    if (List_Select->y() != listTop || List_Select->height() != listHeight)
        List_Select->setGeometry(List_Select->x(), listTop, List_Select->width(), listHeight);
}

int MainForm::messageHeight() const
{
    const int one = Get_TextHeight();
    const int margin = qCeil(Text_Msg->document()->documentMargin());
    const int width = Text_Msg->viewport()->width() - 2 * margin;
    if (width <= 0)
        return one;
    const QFontMetrics metrics(Text_Msg->font());
    CTextBoxInfo info;
    info.Initialize(Text_Msg->font());
    const int step = qMax(info.Get_TextHeight() + info.Get_ExternalLeading(), metrics.lineSpacing());
    QTextOption wrap;
    wrap.setWrapMode(Text_Msg->wordWrapMode());
    int lines = 0;
    for (const QString &paragraph : Text_Msg->toPlainText().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, Text_Msg->font());
        layout.setTextOption(wrap);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    const int needed = one + qMax(lines - 1, 0) * step;
    const int most = qMax((clientHeight() - Text_Msg->y()) / 2, one);
    return qBound(one, needed, most);
}

void MainForm::Switch_TreeView()
{
    const auto refit = qScopeGuard([this] { m_rows->refit(); });
    const int m = TreeView_Board->x();
    const int treeWidth = TreeView_Board->width();
    int width = 0;
    if (treeShown()) {
        TreeView_Board->show();
        Text_Msg->move(treeWidth + 2 * m, Text_Msg->y());
        width = clientWidth() - treeWidth - 3 * m;
    } else {
        TreeView_Board->hide();
        Text_Msg->move(m, Text_Msg->y());
        width = clientWidth() - 2 * m;
    }
    List_Select->move(Text_Msg->x(), List_Select->y());
    if (width >= 0) {
        Text_Msg->resize(width, Text_Msg->height());
        List_Select->resize(width, List_Select->height());
    }
    Picture_Set->move(List_Select->x() + List_Select->width() - Picture_Set->width(), Picture_Set->y());
}

qint32 MainForm::Get_TextHeight() const
{
    CTextBoxInfo info;
    info.Initialize(Text_Msg->font());
    const int margin = qCeil(Text_Msg->document()->documentMargin());
    const QMargins frame = Text_Msg->contentsMargins();
    return info.Get_TextHeight() + info.Get_ExternalLeading() + 2 * margin + frame.top() + frame.bottom();
}
