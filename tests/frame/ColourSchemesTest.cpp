#include "MainFormFixture.h"
#include "RecordingLines.h"
#include "core/CSettings.h"
#include "dialogs/IAppColor.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

namespace {

// The window's colours as they come out of the paint, not only as its palettes say: the text box
// background, the mark of the line being spoken, and the list's selected entry.
class ColourSchemes : public MainFormFixture
{
protected:
    void tick() { form->Timer_Read_Timer(); }
    static QColor highlight() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }

    // The most frequent colour of `image` inside `area`: the background under a little text.
    static QColor commonest(const QImage &image, const QRect &area)
    {
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        }
        QRgb best = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                best = it.key();
            }
        }
        return QColor(best);
    }
    static bool shows(const QImage &image, const QColor &colour)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    }
    // With TOLVANE_SHOT_DIR set, the window as the screen shows it is kept there for a look by eye.
    void keepShot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TOLVANE_SHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        form->screen()->grabWindow(form->winId()).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(ColourSchemes, EachSchemeShowsOnScreenAndMarksTheSpokenLine)
{
    const QColor white(255, 255, 255), black(0, 0, 0), navy(0, 0, 128), blue(0, 0, 255), lightBlue(192, 240, 255);
    const struct {
        const char *scheme;
        QColor back, mark;
        // The line is marked by its text colour alone; not where that text is the background's colour.
        bool byTextAlone;
    } cases[] = {
        {"0", white, black, false},
        {"1", navy, blue, true},
        {"2", white, lightBlue, true},
        // The user's own colours as stored by default: white on navy, yellow on blue.
        {"3", navy, blue, true},
    };
    start();
    RecordingLines lines;
    menu->lines = &lines;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheme);
        for (const QString &cursorLine : {QStringLiteral("0"), QStringLiteral("1")}) {
            SCOPED_TRACE(cursorLine.toStdString());
            writeSetting(23, QString::fromLatin1(c.scheme));
            writeSetting(49, cursorLine);
            form->Switch_Color();
            menu->items = {QStringLiteral("ニュース"), QStringLiteral("ブックマーク"), QStringLiteral("設定")};
            menu->itemNum = 3;
            menu->index = 2;
            menu->menuNo = 1;
            form->Update_List();
            tick();
            ASSERT_FALSE(form->isReadingView());
            const QImage listShown = form->List_Select->viewport()->grab().toImage();
            EXPECT_EQ(commonest(listShown, listShown.rect()), c.back);
            EXPECT_TRUE(shows(listShown, c.mark)) << "the chosen entry is marked";
            if (cursorLine == QLatin1String("0"))
                keepShot(QStringLiteral("scheme%1-list").arg(QLatin1String(c.scheme)));

            // The article: the spoken line is marked; with setting 49 by its text colour alone, on
            // the text background.
            menu->menuNo = 66;
            tick();
            ASSERT_TRUE(form->isReadingView());
            form->setMessageText(QStringLiteral("一行目の文です\r\n二行目の文です\r\n三行目の文です\r\n"));
            lines.start = 9;
            lines.length = 7;
            form->DirectSS1_AudioStart();
            const QColor lineMark = cursorLine == QLatin1String("1") && c.byTextAlone ? c.back : c.mark;
            EXPECT_EQ(highlight(), lineMark);
            const QImage textShown = form->Text_Msg->viewport()->grab().toImage();
            EXPECT_EQ(commonest(textShown, textShown.rect()), c.back);
            EXPECT_TRUE(shows(textShown, lineMark));
            const QColor lineText = QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
            EXPECT_TRUE(shows(textShown, lineText)) << "the spoken line in the selection text colour";
            keepShot(QStringLiteral("scheme%1-reading-cursorline%2").arg(QLatin1String(c.scheme), cursorLine));

            // Leaving the article puts the selection colour back.
            menu->menuNo = 1;
            tick();
            EXPECT_EQ(highlight(), c.mark);
        }
    }
}

} // namespace
