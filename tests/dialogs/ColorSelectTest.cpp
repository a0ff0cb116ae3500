/*
 * Drives the colour dialog with scripted key presses over a window whose text box and item list
 * are painted like the main window's. It checks what the dialog shows, speaks and stores. Each
 * test queues a step, opens the dialog through TalkingDialogs, and runs the step while the dialog
 * is open. Afterwards it compares the window's six colours and the five stored settings with what
 * they should be. The window is painted from the settings before the dialog opens, which gives Esc
 * and the close box a known state to restore. Further tests cover confirming, a failed write, bad
 * stored values and the layout at three font sizes.
 */
#include "DialogFixture.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "dialogs/CAppColor.h"
#include "dialogs/ColorSelect.h"
#include "platform/ColorRef.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QWindow>

namespace {

// What DlgResult2 holds while the dialog is cancelled. It is set as soon as the dialog opens and
// is still there after Esc or the close box; confirming leaves it empty.
const QString kMark = QStringLiteral("__escape_cancel__");

// With TOLVANE_SHOT_DIR set, `window` as the screen shows it is kept there for a look by eye.
void keepShot(QWidget *window, const QString &name)
{
    // With the variable unset or empty nothing is saved, so an ordinary run takes no screenshots.
    const QString folder = qEnvironmentVariable("TOLVANE_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Pending events are handled first, so the latest colours are painted before the grab.
    QCoreApplication::processEvents();
    // The whole screen: the dialog over the window whose colours it shows.
    window->screen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
// The colours of scheme 1: white text on navy, and the selection yellow on blue.
const QColor kWhite(255, 255, 255), kNavy(0, 0, 128), kYellow(255, 255, 0), kBlue(0, 0, 255);

// The colour dialog over a window with a text box and an item list, painted like the main window's
// from setting 23 and settings 45 to 48 (scheme 1, white on navy with yellow on blue, unless a test
// says otherwise).
class ColourDialog : public DialogFixture
{
protected:
    ColourDialog()
    {
        // Initialized before any colour is set. The destructor calls End_ to put the program's
        // palette back for the next test.
        colours.Initialize();
        window.setGeometry(20, 20, 640, 400);
        text->setGeometry(10, 10, 620, 120);
        text->setPlainText(QStringLiteral("一行目の文です\n二行目の文です"));
        list->setGeometry(10, 140, 620, 250);
        list->addItems({QStringLiteral("ニュース"), QStringLiteral("ブックマーク"), QStringLiteral("設定")});
        // A selected row makes the list show the selection colours too.
        list->setCurrentRow(1);
        // Shown before it is painted, because a window that has never been shown does not follow
        // the program's palette.
        window.show();
        DialogServices services;
        // Sounds are recorded rather than played, so a test can check them.
        services.playSound = [this](const QString &file) { sounds << file; };
        services.appColor = &colours;
        services.textBox = text;
        services.itemList = list;
        services.owner = &window;
        dialogs = std::make_unique<TalkingDialogs>(services);
        // Scheme 1 is set and then painted, so each test starts from white on navy unless it
        // changes setting 23 and paints again.
        setting(23, QStringLiteral("1"));
        paintWindow();
        // Cleared, so a test sees the cancel mark only if the dialog set it.
        GlobalState::instance().DlgResult2.clear();
    }
    ~ColourDialog() override
    {
        // Writes are made to work again, because a test may leave them failing.
        TextFile::failWritesForTesting(false);
        colours.End_();
    }

    // Paints both boxes and the selection the way the main window does. The scheme comes from
    // setting 23 and the four colours from settings 45 to 48. A value that is not a colour leaves
    // that colour as it was.
    void paintWindow()
    {
        const qint16 scheme = IAppColor::settingScheme(23);
        for (QWidget *box : {static_cast<QWidget *>(text), static_cast<QWidget *>(list)})
            colours.Set_ForeBackColor(box, scheme, IAppColor::settingColour(45), IAppColor::settingColour(46));
        colours.Set_HighLightColor(scheme, IAppColor::settingColour(47), IAppColor::settingColour(48));
    }
    static QColor textOf(QWidget *w) { return w->palette().color(QPalette::Text); }
    static QColor baseOf(QWidget *w) { return w->palette().color(QPalette::Base); }
    static QColor mark() { return QApplication::palette().color(QPalette::Highlight); }
    static QColor markText() { return QApplication::palette().color(QPalette::HighlightedText); }
    static QList<int> sliders(const ColorSelect &d)
    {
        // Red, green and blue, in that order, as the step test's slider indices show.
        return {d.Slider_RGB[0]->value(), d.Slider_RGB[1]->value(), d.Slider_RGB[2]->value()};
    }
    static QStringList valueLabels(const ColorSelect &d)
    {
        return {d.Label_RGB[0]->text(), d.Label_RGB[1]->text(), d.Label_RGB[2]->text()};
    }
    // The colours of the window, as one list: text box, list, selection.
    QList<QColor> windowColours() const
    {
        return {textOf(text), baseOf(text), textOf(list), baseOf(list), markText(), mark()};
    }
    QStringList stored() const
    {
        QStringList values;
        // In the order 23, 45, 46, 47, 48: the scheme, then text, background, selection text and
        // selection background.
        for (int i : {23, 45, 46, 47, 48})
            values << CSettings::instance().Get_(i);
        return values;
    }
    // Opens the dialog and runs `step` in it.
    void open(std::function<void(ColorSelect &)> step)
    {
        // The step is queued before the dialog opens, because it must run while the dialog is open
        // and ColorSelect() returns only after the dialog closes.
        script.then([step](QDialog &dialog) {
            auto *colour = qobject_cast<ColorSelect *>(&dialog);
            ASSERT_TRUE(colour);
            step(*colour);
        });
        dialogs->ColorSelect();
        // Every queued step must have run, and the hook must hold no current key event once the
        // dialog is gone.
        EXPECT_EQ(script.stepsLeft(), 0);
        EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
    }

    CAppColor colours;
    QWidget window;
    QPlainTextEdit *text = new QPlainTextEdit(&window);
    QListWidget *list = new QListWidget(&window);
};

TEST_F(ColourDialog, OpensOnTheTextColourAndATargetChangeOnlyLoadsTheSliders)
{
    const QList<QColor> before = windowColours();
    open([&](ColorSelect &d) {
        EXPECT_EQ(d.windowTitle(), caption(40));
        EXPECT_EQ(d.Command_Set->text(), caption(41));
        EXPECT_EQ(d.Label1[2]->text(), caption(44));
        EXPECT_EQ(d.Combo_Target->itemText(3), caption(48));
        // The dialog opens on target 0, the text colour; its white loads 255 into each slider.
        EXPECT_EQ(sliders(d), QList<int>({255, 255, 255}));
        EXPECT_EQ(valueLabels(d), QStringList({"255", "255", "255"}));
        EXPECT_EQ(d.Label_Sample->palette().color(QPalette::Window), kWhite);
        // The list shows the user's text colours.
        EXPECT_EQ(textOf(d.Combo_Target), kWhite);
        EXPECT_EQ(baseOf(d.Combo_Target), kNavy);
        // Opening speaks a single joined string: the title, two captions and the first entry.
        EXPECT_EQ(spoken(), QStringList{caption(40) + caption(49) + caption(50) + caption(45)});
        EXPECT_GE(silenced, 1);
        EXPECT_EQ(GlobalState::instance().DlgResult2, kMark) << "cancelled until confirmed";

        forget();
        // Down moves to the background. Its navy loads 0, 0 and 128 into the sliders but changes
        // nothing in the window.
        press(&d, Qt::Key_Down);
        EXPECT_EQ(d.Combo_Target->currentIndex(), 1);
        EXPECT_EQ(sliders(d), QList<int>({0, 0, 128}));
        EXPECT_EQ(valueLabels(d), QStringList({"0", "0", "128"}));
        EXPECT_EQ(d.Label_Sample->palette().color(QPalette::Window), kNavy);
        EXPECT_EQ(spoken(), QStringList{caption(46)}) << "the entry alone, no slider value";
        EXPECT_EQ(windowColours(), before) << "loading previews nothing";
        keepShot(&d, QStringLiteral("colour-dialog-background"));

        // Back on the list later, it is not announced as a dialog again.
        press(&d, Qt::Key_Tab);
        forget();
        press(&d, Qt::Key_Backtab);
        // Tab leaves the list and Backtab comes back to it. Only caption 50 and the entry are
        // spoken this time, not the dialog title again.
        EXPECT_EQ(spoken(), QStringList{caption(50) + caption(46)});
        press(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(GlobalState::instance().DlgResult2, kMark);
}

// Each target, one slider step: the colour shows at once where it belongs and the value is spoken;
// Esc puts back the stored colours, which are unchanged.
TEST_F(ColourDialog, EachStepPreviewsAndSpeaksAndEscPutsTheStoredColoursBack)
{
    const QList<QColor> before = windowColours();
    const QStringList storedBefore = stored();
    const struct {
        const char *name;
        int target;
        int slider;
        Qt::Key key;
        int value;
        QList<QColor> shown; // text box text and back, list text and back, selection text and back
    } cases[] = {
        {"text colour, red down",
         0,
         0,
         Qt::Key_Left,
         254,
         {QColor(254, 255, 255), kNavy, QColor(254, 255, 255), kNavy, kYellow, kBlue}},
        {"background, blue a page up",
         1,
         2,
         Qt::Key_PageUp,
         144,
         {kWhite, QColor(0, 0, 144), kWhite, QColor(0, 0, 144), kYellow, kBlue}},
        {"selection text, green down",
         2,
         1,
         Qt::Key_Left,
         254,
         {kWhite, kNavy, kWhite, kNavy, QColor(255, 254, 0), kBlue}},
        {"selection background, red up",
         3,
         0,
         Qt::Key_Right,
         1,
         {kWhite, kNavy, kWhite, kNavy, kYellow, QColor(1, 0, 255)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open([&](ColorSelect &d) {
            // Down presses choose the target. Then slider+1 Tab presses reach the slider, because
            // the list comes first in the tab order.
            for (int i = 0; i < c.target; ++i)
                press(&d, Qt::Key_Down);
            for (int i = 0; i <= c.slider; ++i)
                press(&d, Qt::Key_Tab);
            ASSERT_TRUE(d.Slider_RGB[c.slider]->hasFocus());
            // When a slider gets focus, it speaks caption 52 plus its index, followed by its
            // current value.
            EXPECT_EQ(spoken().constLast(), caption(52 + c.slider) + QString::number(d.Slider_RGB[c.slider]->value()));
            forget();
            // Left and Right move a slider by one, red going from 0 to 1. PageUp moves it further:
            // blue goes from 128 to 144.
            press(&d, c.key);
            EXPECT_EQ(d.Slider_RGB[c.slider]->value(), c.value);
            EXPECT_EQ(d.Label_RGB[c.slider]->text(), QString::number(c.value));
            EXPECT_EQ(windowColours(), c.shown);
            keepShot(&d, QStringLiteral("colour-dialog-step%1").arg(c.target));
            EXPECT_EQ(spoken(), QStringList{caption(52 + c.slider) + QString::number(c.value)});
            // Only the two box targets change the list's own colours. The selection targets are
            // checked through the program palette.
            if (c.target < 2) {
                EXPECT_EQ(textOf(d.Combo_Target), c.shown[0]) << "the list previews too";
                EXPECT_EQ(baseOf(d.Combo_Target), c.shown[1]);
            }
            press(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(GlobalState::instance().DlgResult2, kMark);
        EXPECT_EQ(windowColours(), before);
        EXPECT_EQ(stored(), storedBefore);
    }
}

// Esc puts back exactly what was on screen, also when the stored settings cannot say what that was:
// a scheme that is no number, or the own scheme with colours that are no colours.
TEST_F(ColourDialog, EscPutsBackWhatWasShownWhenTheStoredSchemeCannotBeRead)
{
    const struct {
        const char *name;
        QStringList settings; // 23, 45, 46, 47, 48
    } cases[] = {
        {"scheme abc", {"abc", "", "", "", ""}},
        {"own scheme, unusable colours", {"3", "x", "16777216", "-1", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The window is painted from a readable scheme first and then the settings are spoiled, so
        // the dialog cannot rebuild what was shown from them.
        setting(23, QStringLiteral("1"));
        paintWindow();
        const QList<QColor> before = windowColours();
        const QList<int> indexes{23, 45, 46, 47, 48};
        for (int i = 0; i < indexes.size(); ++i)
            setting(indexes[i], c.settings[i]);
        open([&](ColorSelect &d) {
            // Home on the red slider of each target sets red to 0 everywhere, so white text
            // becomes 0, 255, 255 and the window differs from before.
            for (int target = 0; target < 4; ++target) {
                d.Combo_Target->setCurrentIndex(target);
                d.Slider_RGB[0]->setFocus();
                press(&d, Qt::Key_Home);
            }
            ASSERT_NE(windowColours(), before);
            press(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(GlobalState::instance().DlgResult2, kMark);
        EXPECT_EQ(windowColours(), before);
    }
}

TEST_F(ColourDialog, TheCloseBoxCancels)
{
    const QList<QColor> before = windowColours();
    open([&](ColorSelect &d) {
        d.Slider_RGB[0]->setFocus();
        press(&d, Qt::Key_Home);
        ASSERT_EQ(textOf(text), QColor(0, 255, 255));
        // Closing the native window, without pressing Esc, must cancel in the same way.
        d.windowHandle()->close();
    });
    EXPECT_EQ(GlobalState::instance().DlgResult2, kMark);
    EXPECT_EQ(windowColours(), before);
    // Setting 23 still holds scheme 1, so nothing was stored.
    EXPECT_EQ(stored()[0], QStringLiteral("1"));
}

// Confirming stores the four colours in force as the user's own scheme, moved or not, by the
// button or by Enter anywhere.
TEST_F(ColourDialog, ConfirmStoresTheColoursInForceAsTheOwnScheme)
{
    const struct {
        const char *name;
        bool moveRed;
        bool byEnter;
        QString text;
    } cases[] = {
        {"nothing moved, the button", false, false, "16777215"},
        {"nothing moved, Enter on the list", false, true, "16777215"},
        {"red one down, Enter on the slider", true, true, "16777214"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setting(23, QStringLiteral("1"));
        paintWindow();
        open([&](ColorSelect &d) {
            if (c.moveRed) {
                press(&d, Qt::Key_Tab);
                press(&d, Qt::Key_Left);
            }
            if (c.byEnter)
                press(&d, Qt::Key_Return);
            else
                d.Command_Set->click();
        });
        EXPECT_EQ(GlobalState::instance().DlgResult2, QString());
        EXPECT_FALSE(GlobalState::instance().DlgNotSaved);
        // Scheme 3, with the colours stored as COLORREF numbers with red in the low byte. 8388608
        // is 0x800000, navy; 65535 is yellow; 16711680 is blue. Red one lower turns white,
        // 16777215, into 16777214.
        EXPECT_EQ(stored(), QStringList({"3", c.text, "8388608", "65535", "16711680"}));
        EXPECT_EQ(textOf(text), ColorRef::toColor(c.text.toUInt())) << "the window keeps the new colours";
        // Written to option.ini, not only kept.
        CSettings::instance().InitInstance();
        EXPECT_EQ(stored(), QStringList({"3", c.text, "8388608", "65535", "16711680"}));
    }
}

TEST_F(ColourDialog, AStoreThatFailsIsReportedAndTheColoursHoldForThisRun)
{
    open([&](ColorSelect &d) {
        press(&d, Qt::Key_Tab);
        press(&d, Qt::Key_Left);
        // Writes start failing only after the slider has moved, so the preview runs normally and
        // only the store at Return fails.
        TextFile::failWritesForTesting(true);
        press(&d, Qt::Key_Return);
    });
    EXPECT_EQ(GlobalState::instance().DlgResult2, QString());
    // DlgNotSaved reports the failed write. The settings in memory and the window still take the
    // new colours for this run.
    EXPECT_TRUE(GlobalState::instance().DlgNotSaved);
    EXPECT_EQ(stored(), QStringList({"3", "16777214", "8388608", "65535", "16711680"}));
    EXPECT_EQ(textOf(text), QColor(254, 255, 255));
}

// Settings edited by hand: a colour that is no colour is left as it is, the others apply, and the
// dialog opens on whatever is on screen.
TEST_F(ColourDialog, BadStoredColoursLeaveOnlyThemselvesUnchanged)
{
    // Setting 45 is not a number, 46 is one past the largest colour and 47 is negative, so of
    // these four only the selection background changes: 255 is red.
    setting(23, QStringLiteral("3"));
    setting(45, QStringLiteral("x"));
    setting(46, QStringLiteral("16777216"));
    setting(47, QStringLiteral("-5"));
    setting(48, QStringLiteral("255"));
    paintWindow();
    EXPECT_EQ(windowColours(), QList<QColor>({kWhite, kNavy, kWhite, kNavy, kYellow, QColor(255, 0, 0)}));
    open([&](ColorSelect &d) {
        // The dialog loads the white shown on screen, not the unusable setting 45.
        EXPECT_EQ(sliders(d), QList<int>({255, 255, 255}));
        press(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(windowColours(), QList<QColor>({kWhite, kNavy, kWhite, kNavy, kYellow, QColor(255, 0, 0)}));
    // A scheme that is no scheme sets nothing either.
    setting(23, QStringLiteral("65539"));
    paintWindow();
    EXPECT_EQ(windowColours(), QList<QColor>({kWhite, kNavy, kWhite, kNavy, kYellow, QColor(255, 0, 0)}));
}

TEST_F(ColourDialog, LaidOutForTheUsersFontSize)
{
    for (const QString &points : {QStringLiteral("11"), QStringLiteral("28"), QStringLiteral("48")}) {
        SCOPED_TRACE(points.toStdString());
        // The font size in points, which the dialog's list must take.
        setting(21, points);
        open([&](ColorSelect &d) {
            EXPECT_EQ(d.Combo_Target->font().pointSize(), points.toInt());
            // Every entry fits the list's field, the longest too.
            QStyleOptionComboBox option;
            option.initFrom(d.Combo_Target);
            option.frame = true;
            const QRect field = d.Combo_Target->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                        QStyle::SC_ComboBoxEditField, d.Combo_Target);
            for (int i = 0; i < d.Combo_Target->count(); ++i) {
                EXPECT_LE(d.Combo_Target->fontMetrics().horizontalAdvance(d.Combo_Target->itemText(i)), field.width())
                    << d.Combo_Target->itemText(i).toStdString();
            }
            const QRect list = d.Combo_Target->geometry();
            // The colour frame sits below the list with a gap equal to the list's top margin. The
            // dialog then adds that margin once more below the frame.
            EXPECT_EQ(d.Frame_RGB->y(), 2 * list.y() + list.height());
            EXPECT_EQ(d.height(), list.height() + d.Frame_RGB->height() + 3 * list.y());
            // The confirm button is centred on the list's row, allowing one pixel for rounding.
            EXPECT_NEAR(d.Command_Set->geometry().center().y(), list.center().y(), 1);
            // Every control inside the dialog.
            for (QWidget *w : d.findChildren<QWidget *>()) {
                // Only visible direct children of the dialog are checked.
                if (w->isVisible() && w->parentWidget() == &d) {
                    EXPECT_TRUE(d.rect().contains(w->geometry())) << w->metaObject()->className();
                }
            }
            press(&d, Qt::Key_Escape);
        });
    }
}

} // namespace
