#include "MainFormFixture.h"
#include "RecordingLines.h"
#include "core/CSettings.h"
#include "dialogs/IAppColor.h"
#include "frame/GlobalDef.h"
#include "platform/ColorRef.h"
#include "plugins/kit/MakerSite.h"
#include "sources/CNewsSource.h"
#include "sources/HostHooks.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

class MainViews : public MainFormFixture
{
protected:
    int margin() const { return form->TreeView_Board->x(); }
    QRect client() const { return form->centralWidget()->rect(); }
    QColor highlight() const { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }
    QColor highlightedText() const
    {
        return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
    }
    void tick() { form->Timer_Read_Timer(); }
};

TEST(MainFormList, LinesRightAlignTheNumbersBehindTwoBlanks)
{
    const struct {
        qint32 index;
        qint32 count;
        const char *line;
    } cases[] = {
        {1, 12, "   1.　記事"},
        {12, 12, "  12.　記事"},
        {9, 9, "  9.　記事"},
        {1, 100000, "       1.　記事"},
        {100000, 100000, "  100000.　記事"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MainForm::listLine(c.index, c.count, QStringLiteral("記事")), QString::fromUtf8(c.line));
}

// A headline of megabytes is shown as much as fits a line; the menu keeps it whole for speech and
// copying.
TEST_F(MainViews, AVeryLongItemIsShownCut)
{
    start();
    const QString longTitle = QString(3000000, QChar(0x3042));
    menu->items = {longTitle, QStringLiteral("二")};
    menu->itemNum = 2;
    menu->index = 1;
    form->Update_List();
    ASSERT_EQ(form->List_Select->count(), 2);
    const QString shown = form->List_Select->item(0)->text();
    EXPECT_LE(shown.size(), 400);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("  1.　") + QString(100, QChar(0x3042))));
    EXPECT_EQ(form->List_Select->item(1)->text(), QStringLiteral("  2.　二"));
    EXPECT_EQ(menu->items.at(0), longTitle);
}

// Every row of the list has one height: an item whose text breaks its line (a headline a page wrote
// on two lines) is shown whole, its breaks as blanks, neither cut through the middle nor making the
// rows taller than a line where the list is wide enough.
TEST_F(MainViews, AnItemThatBreaksItsLineIsShownWholeOnItsRow)
{
    start();
    QListWidget *list = form->List_Select;
    const auto needed = [list](int row) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        return list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).height();
    };
    const QString one = QStringLiteral("一");
    const QString broken = QStringLiteral("二行の\r\n見出し");
    const QList<QStringList> lists = {{one, broken, QStringLiteral("三")}, {one, QStringLiteral("三\n四\r五"), broken}};
    for (const QStringList &items : lists) {
        SCOPED_TRACE(items.join(QLatin1Char('|')).toStdString());
        menu->items = items;
        menu->itemNum = 3;
        menu->index = 1;
        form->Update_List();
        ASSERT_EQ(list->count(), 3);
        EXPECT_TRUE(list->item(items.indexOf(broken))->text().endsWith(QStringLiteral("二行の 見出し")));
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(needed(row), needed(0));
            EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).height(), needed(0));
        }
        menu->items.clear();
        menu->itemNum = 0;
        form->Update_List();
    }
}

// At a large font a headline longer than the list is wide wraps: every row is as tall as the longest
// headline wrapped needs, however many rows the list has, and the text box grows to show the whole
// of what was said, the list moving down under it, and back.
TEST_F(MainViews, LongTextsWrapWholeInTheRowsAndTheTextBox)
{
    start();
    form->resize(640, 560);
    writeSetting(21, QStringLiteral("28"));
    form->Switch_FontSize();
    QListWidget *list = form->List_Select;
    QPlainTextEdit *text = form->Text_Msg;
    const QString headline = QStringLiteral("県内の各地で記録的な大雨となり、気象台は土砂災害に厳重に警戒するよう呼びかけています");
    const auto wrappedHeight = [](const QWidget *w, const QString &t, int width) {
        return QFontMetrics(w->font()).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, t).height();
    };
    const int lineHeight = QFontMetrics(list->font()).lineSpacing();

    // Short rows first, the long one among many, the long one last: the list measures what it holds.
    for (const int at : {1, 500, 999}) {
        SCOPED_TRACE(at);
        QStringList items;
        for (int i = 0; i < 1000; ++i)
            items << (i == at ? headline : QStringLiteral("短い見出し"));
        menu->items = items;
        menu->itemNum = 1000;
        menu->index = 1;
        form->Update_List();
        const QString row = list->item(at)->text();
        const int height = list->visualRect(list->model()->index(at, 0)).height();
        EXPECT_GE(height, wrappedHeight(list, row, list->viewport()->width() - 8));
        EXPECT_GT(height, lineHeight);
        EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), height);
    }

    // A row changed in place to a longer text makes every row taller.
    const int before = list->visualRect(list->model()->index(0, 0)).height();
    menu->items[2] = headline + headline;
    form->Update_List();
    EXPECT_GE(list->visualRect(list->model()->index(0, 0)).height(),
              wrappedHeight(list, list->item(2)->text(), list->viewport()->width() - 8));
    EXPECT_GT(list->visualRect(list->model()->index(0, 0)).height(), before);

    const int m = margin();
    form->setMessageText(QStringLiteral(" ") + headline);
    EXPECT_GE(text->height(), wrappedHeight(text, headline, text->viewport()->width() - 8));
    EXPECT_GT(text->height(), form->Get_TextHeight());
    EXPECT_EQ(list->y(), text->y() + text->height() + m);
    EXPECT_EQ(list->y() + list->height(), client().height() - m);
    form->setMessageText(QStringLiteral(" 一"));
    EXPECT_EQ(text->height(), form->Get_TextHeight());
    EXPECT_EQ(list->y(), text->y() + text->height() + m);
}

TEST_F(MainViews, ListShowsTheMenuOutsideTheArticleAndFollowsTheCursor)
{
    start();
    menu->items = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    menu->itemNum = 3;
    menu->index = 2;
    form->Update_List();
    ASSERT_EQ(form->List_Select->count(), 3);
    EXPECT_EQ(form->List_Select->item(0)->text(), QStringLiteral("  1.　一"));
    EXPECT_EQ(form->List_Select->currentRow(), 1);

    // In the article the list keeps the menu before it; only the selection moves.
    menu->menuNo = 66;
    menu->items = {QStringLiteral("行")};
    menu->index = 3;
    form->Update_List();
    EXPECT_EQ(form->List_Select->count(), 3);
    EXPECT_EQ(form->List_Select->currentRow(), 2);

    menu->menuNo = 1;
    menu->items.clear();
    menu->itemNum = 0;
    menu->index = 0;
    form->Update_List();
    EXPECT_EQ(form->List_Select->count(), 0);
    EXPECT_EQ(form->List_Select->currentRow(), -1);
}

// A move in a long list changes a few of its items: those rows alone are made again, and the list
// shows the new order.
TEST_F(MainViews, ListChangesOnlyTheRowsWhoseItemsChanged)
{
    start();
    menu->items = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    menu->itemNum = 3;
    menu->index = 1;
    form->Update_List();
    // A mark that a row made again would not carry.
    form->List_Select->item(2)->setData(Qt::UserRole, 3);

    menu->items = {QStringLiteral("二"), QStringLiteral("一"), QStringLiteral("三")};
    menu->index = 2;
    form->Update_List();
    ASSERT_EQ(form->List_Select->count(), 3);
    EXPECT_EQ(form->List_Select->item(0)->text(), QStringLiteral("  1.　二"));
    EXPECT_EQ(form->List_Select->item(1)->text(), QStringLiteral("  2.　一"));
    EXPECT_EQ(form->List_Select->item(2)->data(Qt::UserRole), QVariant(3));
    EXPECT_EQ(form->List_Select->currentRow(), 1);
}

TEST_F(MainViews, TreeMarksTheCurrentSourceOrCategory)
{
    TestProgramFolder program;
    ASSERT_TRUE(program.addPlugin("ns_plain"));
    ASSERT_TRUE(program.addPlugin("ns_wick"));
    start();
    CNewsSource news;
    news.setProgramFolder(program.path());
    ASSERT_TRUE(news.InitInstance(QStringLiteral("UA"), QString(), 1000, 1000, 1000));
    ASSERT_EQ(news.Get_Num(), 2);
    menu->news = &news;
    form->Init_Tree();
    QTreeWidget *tree = form->TreeView_Board;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_TRUE(tree->isVisible());
    QTreeWidgetItem *c1 = tree->topLevelItem(0);
    QTreeWidgetItem *c2 = tree->topLevelItem(1);
    EXPECT_EQ(c2->text(0), news.Get_SourceName(2));
    const QColor yellow(255, 255, 0);
    const auto marked = [&](QTreeWidgetItem *node) {
        return node->isSelected() && node->background(0).color() == yellow &&
               node->background(0).style() != Qt::NoBrush;
    };
    const auto plain = [&](QTreeWidgetItem *node) {
        return !node->isSelected() && node->background(0).style() == Qt::NoBrush;
    };

    menu->sourceIdx = 2;
    form->Update_Tree();
    EXPECT_TRUE(marked(c2));
    EXPECT_TRUE(plain(c1));

    // A category: its node is added on the source's first visit, marked, and its source expanded.
    menu->categoryIdx = 2;
    form->Update_Tree();
    ASSERT_EQ(c2->childCount(), 2);
    EXPECT_EQ(c2->child(1)->text(0), news.Get_CategoryName(2, 2));
    EXPECT_TRUE(marked(c2->child(1)));
    EXPECT_TRUE(plain(c2->child(0)));
    EXPECT_EQ(c2->background(0).style(), Qt::NoBrush);
    EXPECT_TRUE(c2->isExpanded());

    // Back to the source list: the source is marked again and every source collapsed.
    menu->categoryIdx = 0;
    form->Update_Tree();
    EXPECT_TRUE(marked(c2));
    EXPECT_FALSE(c2->isExpanded());
    EXPECT_EQ(c2->childCount(), 2);

    // Nothing changed: nothing is done.
    c1->setBackground(0, QColor(1, 2, 3));
    form->Update_Tree();
    EXPECT_EQ(c1->background(0).color(), QColor(1, 2, 3));

    menu->sourceIdx = 0;
    form->Update_Tree();
    EXPECT_TRUE(plain(c1));
    EXPECT_TRUE(plain(c2));

    writeSetting(43, QStringLiteral("0"));
    form->Init_Tree();
    EXPECT_FALSE(tree->isVisible());
    menu->news = nullptr;
}

// What a partially sighted user sees of the mark: the current node is selected, so the selection
// colour (light blue unless the user chose their own cursor colours) covers its yellow background.
TEST_F(MainViews, TheMarkedNodeShowsInTheSelectionColour)
{
    TestProgramFolder program;
    ASSERT_TRUE(program.addPlugin("ns_plain"));
    ASSERT_TRUE(program.addPlugin("ns_wick"));
    start();
    CNewsSource news;
    news.setProgramFolder(program.path());
    ASSERT_TRUE(news.InitInstance(QStringLiteral("UA"), QString(), 1000, 1000, 1000));
    menu->news = &news;
    form->Init_Tree();
    QTreeWidget *tree = form->TreeView_Board;
    const auto drawn = [&](QTreeWidgetItem *node) {
        const QImage image = tree->viewport()->grab().toImage();
        const QRect row = tree->visualItemRect(node);
        return image.pixelColor(row.right() - 2, row.center().y());
    };

    menu->sourceIdx = 2;
    form->Update_Tree();
    EXPECT_EQ(drawn(tree->topLevelItem(1)), QColor(192, 240, 255));
    EXPECT_EQ(drawn(tree->topLevelItem(0)), tree->palette().color(QPalette::Base));
    menu->news = nullptr;
}

// The sources can become fewer (one went to the trash) while the tree still remembers a mark on a
// node that is gone; the rebuilt tree marks what the voice menu points at, if that still exists.
TEST_F(MainViews, TreeFollowsWhenTheSourcesBecomeFewer)
{
    TestProgramFolder both;
    ASSERT_TRUE(both.addPlugin("ns_plain"));
    ASSERT_TRUE(both.addPlugin("ns_wick"));
    TestProgramFolder one;
    ASSERT_TRUE(one.addPlugin("ns_plain"));
    start();
    CNewsSource two;
    two.setProgramFolder(both.path());
    ASSERT_TRUE(two.InitInstance(QStringLiteral("UA"), QString(), 1000, 1000, 1000));
    ASSERT_EQ(two.Get_Num(), 2);
    CNewsSource fewer;
    fewer.setProgramFolder(one.path());
    ASSERT_TRUE(fewer.InitInstance(QStringLiteral("UA"), QString(), 1000, 1000, 1000));
    ASSERT_EQ(fewer.Get_Num(), 1);
    QTreeWidget *tree = form->TreeView_Board;

    const struct {
        qint16 source;
        qint16 category;
        // The node marked afterwards: "c1", "b1_1", or none.
        const char *marked;
    } cases[] = {
        {1, 1, "b1_1"}, {1, 0, "c1"}, {2, 1, ""}, {2, 0, ""}, {0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.source).arg(c.category).toStdString());
        menu->news = &two;
        form->Init_Tree();
        menu->sourceIdx = 2;
        menu->categoryIdx = 2;
        form->Update_Tree();
        ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);

        menu->news = &fewer;
        form->Init_Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        menu->sourceIdx = c.source;
        menu->categoryIdx = c.category;
        form->Update_Tree();

        QStringList marked;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->isSelected())
                marked << (*it)->data(0, Qt::UserRole).toString();
        }
        EXPECT_EQ(marked, c.marked[0] ? QStringList{QLatin1String(c.marked)} : QStringList());
    }
    menu->news = nullptr;
}

TEST_F(MainViews, LayoutFollowsTheTreeSettingAndTheWindowSize)
{
    start();
    form->resize(900, 600);
    QCoreApplication::processEvents();
    const int m = margin();
    QPlainTextEdit *text = form->Text_Msg;
    QListWidget *list = form->List_Select;
    const int treeWidth = form->TreeView_Board->width();
    EXPECT_EQ(text->x(), treeWidth + 2 * m);
    EXPECT_EQ(text->width(), client().width() - treeWidth - 3 * m);
    EXPECT_EQ(text->height(), form->Get_TextHeight());
    EXPECT_EQ(list->geometry().left(), text->x());
    EXPECT_EQ(list->width(), text->width());
    EXPECT_EQ(list->y(), text->y() + text->height() + m);
    EXPECT_EQ(list->y() + list->height(), client().height() - m);
    EXPECT_EQ(form->TreeView_Board->y() + form->TreeView_Board->height(), client().height() - m);
    EXPECT_EQ(form->Picture_Set->geometry().right(), list->geometry().right());

    writeSetting(43, QStringLiteral("0"));
    form->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->TreeView_Board->isVisible());
    EXPECT_EQ(text->x(), m);
    EXPECT_EQ(list->x(), m);
    EXPECT_EQ(text->width(), client().width() - 2 * m);
    EXPECT_EQ(list->width(), text->width());
    EXPECT_EQ(form->Picture_Set->geometry().right(), list->geometry().right());
    // A normal window is stored as such.
    EXPECT_EQ(CSettings::instance().Get_(22), QStringLiteral("0"));
}

TEST_F(MainViews, FontsFollowTheSettingsExceptWhileMinimised)
{
    start();
    writeSetting(21, QStringLiteral("16"));
    form->Switch_FontSize();
    EXPECT_EQ(form->Text_Msg->font().pointSize(), 16);
    EXPECT_EQ(form->List_Select->font().pointSize(), 16);
    EXPECT_EQ(form->Text_Msg->height(), form->Get_TextHeight());

    writeSetting(22, QStringLiteral("1"));
    writeSetting(21, QStringLiteral("30"));
    const QRect before = form->List_Select->geometry();
    form->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMinimized());
    form->Switch_FontSize();
    EXPECT_EQ(form->Text_Msg->font().pointSize(), 16);
    EXPECT_EQ(form->List_Select->geometry(), before);
    EXPECT_EQ(CSettings::instance().Get_(22), QStringLiteral("1"));
}

TEST_F(MainViews, DefaultColoursAndTheUsersOwn)
{
    start();
    const auto textColours = [](QWidget *w) {
        return qMakePair(w->palette().color(QPalette::Text), w->palette().color(QPalette::Base));
    };
    EXPECT_EQ(textColours(form->Text_Msg), qMakePair(QColor(Qt::black), QColor(Qt::white)));
    EXPECT_EQ(textColours(form->List_Select), qMakePair(QColor(Qt::black), QColor(Qt::white)));
    EXPECT_EQ(highlight(), QColor(192, 240, 255));
    EXPECT_EQ(highlightedText(), QColor(Qt::black));
    // The selection colour reaches the controls, which keep their own text colours.
    EXPECT_EQ(form->List_Select->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(192, 240, 255));

    writeSetting(23, QStringLiteral("3"));
    form->Switch_Color();
    EXPECT_EQ(textColours(form->Text_Msg), qMakePair(QColor(Qt::white), QColor(0, 0, 128)));
    EXPECT_EQ(highlight(), QColor(0, 0, 255));
    EXPECT_EQ(highlightedText(), QColor(255, 255, 0));
    IAppColor *colours = form->appColor();
    EXPECT_EQ(colours->Get_CurrentColor(1), 16777215);
    EXPECT_EQ(colours->Get_CurrentColor(2), 8388608);
    EXPECT_EQ(colours->Get_CurrentColor(3), 65535);
    EXPECT_EQ(colours->Get_CurrentColor(4), 16711680);
    EXPECT_EQ(colours->Get_CurrentColor(5), 0);
}

// The reading view: the text box covers the list; with setting 49 the spoken line is marked by its
// text colour alone, unless that would make it invisible.
TEST_F(MainViews, ReadingViewStretchesTheTextAndMarksTheLineByColour)
{
    const struct {
        QString cursorLine;
        QString back;
        QString cursorText;
        bool backChanges;
    } cases[] = {
        {"1", "8388608", "65535", true},
        {"1", "8388608", "8388608", false},
        {"0", "8388608", "65535", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cursorLine.toStdString() + " " + c.cursorText.toStdString());
        form.reset();
        start();
        writeSetting(23, QStringLiteral("3"));
        writeSetting(46, c.back);
        writeSetting(47, c.cursorText);
        writeSetting(49, c.cursorLine);
        form->Switch_Color();
        const QColor cursorBack = highlight();
        menu->index = 5;
        menu->menuNo = 66;
        tick();
        ASSERT_TRUE(form->isReadingView());
        QPlainTextEdit *text = form->Text_Msg;
        QListWidget *list = form->List_Select;
        EXPECT_EQ(text->geometry().bottom(), list->geometry().bottom());
        QWidget *onTop = form->centralWidget()->childAt(list->geometry().center());
        EXPECT_TRUE(onTop == text || text->isAncestorOf(onTop));
        EXPECT_EQ(highlight(), c.backChanges ? ColorRef::toColor(c.back.toUInt()) : cursorBack);

        // Leaving it puts the selection colour back and the text box to one line above the list.
        menu->menuNo = 1;
        tick();
        EXPECT_FALSE(form->isReadingView());
        EXPECT_EQ(highlight(), cursorBack);
        EXPECT_EQ(text->height(), form->Get_TextHeight());
        EXPECT_EQ(list->y(), text->geometry().bottom() + 1 + margin());
        EXPECT_EQ(list->currentRow(), 4);
    }
}

TEST_F(MainViews, ReadingViewWaitsWhileTheVoiceMenuIsBusy)
{
    start();
    menu->menuNo = 66;
    menu->fixed = true;
    tick();
    EXPECT_FALSE(form->isReadingView());
    menu->fixed = false;
    tick();
    EXPECT_TRUE(form->isReadingView());
}

// Speech of an article line selects that line in the whole text, whose lines end in CR LF.
TEST_F(MainViews, TheSpokenLineIsSelectedInTheText)
{
    start();
    RecordingLines lines;
    menu->lines = &lines;
    menu->menuNo = 66;
    form->setMessageText(QStringLiteral("一行目\r\n二行目です\r\n三行目\r\n"));
    const struct {
        qint32 start;
        qint32 length;
        const char *selected;
    } cases[] = {{0, 3, "一行目"}, {5, 5, "二行目です"}, {12, 3, "三行目"}, {12, 400, "三行目\u2029"}};
    for (const auto &c : cases) {
        lines.start = c.start;
        lines.length = c.length;
        form->DirectSS1_AudioStart();
        EXPECT_EQ(form->Text_Msg->textCursor().selectedText(), QString::fromUtf8(c.selected));
    }
    // The selection shows although the text box never has the focus.
    lines.start = 5;
    lines.length = 5;
    form->DirectSS1_AudioStart();
    ASSERT_FALSE(form->Text_Msg->hasFocus());
    const QImage shown = form->Text_Msg->viewport()->grab().toImage();
    bool marked = false;
    for (int y = 0; y < shown.height() && !marked; ++y) {
        for (int x = 0; x < shown.width() && !marked; ++x)
            marked = shown.pixelColor(x, y) == highlight();
    }
    EXPECT_TRUE(marked);
    // Outside the article the text box shows what is being spoken.
    menu->menuNo = 1;
    menu->text = QStringLiteral("設定");
    form->DirectSS1_AudioStart();
    EXPECT_EQ(form->Text_Msg->toPlainText(), QStringLiteral(" 設定"));
}

TEST_F(MainViews, ProgressBarAndLogo)
{
    start();
    GlobalDef::resetProgress();
    GlobalDef::Report_Progress(50, 100);
    EXPECT_TRUE(form->Label_ProgBar->isVisible());
    EXPECT_EQ(form->Label_ProgBar->width(), client().width() / 2);
    GlobalDef::Report_Progress(100, 100);
    EXPECT_FALSE(form->Label_ProgBar->isVisible());

    // Built without the maker's site, the logo says so and opens nothing.
    MakerSite::setBaseAddress(QString());
    menu->calls.clear();
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    EXPECT_TRUE(menu->operations().isEmpty());
    EXPECT_EQ(spokenTexts().value(spokenTexts().size() - 1), widened(MainForm::NoHomePage));

    MakerSite::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    EXPECT_EQ(menu->operations(), QStringList{"Open_URL(http://127.0.0.1:9/tolvane/,false)"});
    menu->fixed = true;
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    EXPECT_EQ(menu->operations().size(), 1);
    MakerSite::resetBaseAddress();
}

} // namespace
