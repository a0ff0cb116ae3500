#include "DialogFixture.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "dialogs/CAppColor.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/InitialWizard.h"
#include "sources/HelpMenu.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>

namespace {

// The contrast ratio of two colours as the web's accessibility guidelines reckon it, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

using Param = SpeechEngine::Param;

class Wizard : public DialogFixture
{
protected:
    static InitialWizard &wizard(QDialog &dialog) { return static_cast<InitialWizard &>(dialog); }
    static QString title(int page) { return caption(18).split(',').value(page); }
    // What a page says as it comes to the front: its title, its explanation and its value.
    static QString pageText(int page, const QString &value = {})
    {
        return title(page) + caption(3) + comment(title(page)) + value;
    }
    // A help item as the read-only box holds it and the page speaks it.
    static QString comment(const QString &title) { return HelpMenu::global().Get_DlgHelp(title).replace("\r\n", "\n"); }
    static QString shown(const QString &value) { return caption(5) + value + caption(6); }
    static QString setting(int index) { return CSettings::instance().Get_(index); }
    using DialogFixture::setting;
    // What was said since the last look.
    QStringList heard()
    {
        const QStringList all = spoken();
        const QStringList fresh = all.mid(m_seen);
        m_seen = int(all.size());
        return fresh;
    }
    void key(QDialog &dialog, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(&dialog, k, modifiers);
        hush();
    }
    // A button pressed by its access key (Alt and the underlined letter): Qt presses it a moment later.
    void accessKey(QDialog &dialog, InitialWizard::Button button)
    {
        QPushButton *b = wizard(dialog).Command1[button];
        QSignalSpy clicked(b, &QPushButton::clicked);
        const Qt::Key letter = Qt::Key(QKeySequence::mnemonic(b->text())[0].key());
        press(&dialog, letter, Qt::AltModifier);
        EXPECT_TRUE(clicked.wait(5000));
        hush();
    }
    // From the welcome page on to `page` with Next.
    void forwardTo(QDialog &dialog, int page)
    {
        while (wizard(dialog).page() < page)
            key(dialog, Qt::Key_Return);
    }

    int m_seen = 0;
};

TEST_F(Wizard, PagesFollowNextAndBackWithTheirTextsAndCaptions)
{
    setting(1, "7");
    setting(2, "4");
    script.then([&](QDialog &dialog) {
        InitialWizard &w = wizard(dialog);
        EXPECT_EQ(dialog.windowTitle(), caption(17));
        EXPECT_EQ(mKeyboardHook::currentEvent(), w.mKeyEvent);
        EXPECT_EQ(silenced, 1);
        // The first focus, on Next, says nothing over the welcome page.
        EXPECT_EQ(heard(), QStringList{pageText(0)});
        EXPECT_TRUE(w.Command1[InitialWizard::Next]->hasFocus());
        EXPECT_FALSE(w.Command1[InitialWizard::Back]->isEnabled());
        EXPECT_EQ(w.Frame1->title(), title(0));
        EXPECT_EQ(w.Text_Comment->toPlainText(), comment(title(0)));

        key(dialog, Qt::Key_Return);
        EXPECT_EQ(heard(), QStringList{pageText(1, shown(caption(29) + "7"))});
        EXPECT_TRUE(w.Command1[InitialWizard::Back]->isEnabled());
        EXPECT_TRUE(w.ProgressBar_Level->isVisible());
        EXPECT_EQ(w.ProgressBar_Level->value(), 7);
        key(dialog, Qt::Key_Return);
        EXPECT_EQ(heard(), QStringList{pageText(2, shown(caption(30) + "4"))});
        EXPECT_EQ(w.Command1[InitialWizard::Next]->text(), caption(20));
        key(dialog, Qt::Key_Return);
        EXPECT_EQ(heard(), QStringList{pageText(3, shown(caption(31)))});
        EXPECT_EQ(w.Command1[InitialWizard::Next]->text(), caption(22));
        EXPECT_TRUE(w.Label_Msg->isVisible());
        EXPECT_FALSE(w.ProgressBar_Level->isVisible());

        // Back from the last page: Next is Next again on pages 2 and 1.
        accessKey(dialog, InitialWizard::Back);
        EXPECT_EQ(w.page(), 2);
        EXPECT_EQ(w.Command1[InitialWizard::Next]->text(), caption(20));
        EXPECT_EQ(heard(), QStringList{pageText(2, shown(caption(30) + "4"))});
        accessKey(dialog, InitialWizard::Back);
        EXPECT_EQ(w.page(), 1);
        EXPECT_EQ(w.Command1[InitialWizard::Next]->text(), caption(20));
        accessKey(dialog, InitialWizard::Cancel);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(dialogs->InitialWizard());
    // It closes without a sound, its hook gone.
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_EQ(mKeyboardHook::currentEvent(), nullptr);
}

TEST_F(Wizard, VolumeAndSpeedAreHeardAppliedAndSavedAtEachArrow)
{
    setting(1, "9");
    setting(2, "2");
    struct Step {
        Qt::Key key;
        int page;
        QString said;
        QString volume;
        QString speed;
    };
    const QList<Step> steps = {
        {Qt::Key_Up, 1, caption(29) + "10", "10", "2"},
        // At the top the level stays, and is applied, said and saved again.
        {Qt::Key_Right, 1, caption(29) + "10", "10", "2"},
        {Qt::Key_Down, 1, caption(29) + "9", "9", "2"},
        {Qt::Key_Left, 2, caption(30) + "1", "9", "1"},
        {Qt::Key_Left, 2, caption(30) + "1", "9", "1"},
        {Qt::Key_Up, 2, caption(30) + "2", "9", "2"},
    };
    script.then([&](QDialog &dialog) {
        InitialWizard &w = wizard(dialog);
        for (const Step &s : steps) {
            SCOPED_TRACE(s.said.toStdString());
            forwardTo(dialog, s.page);
            heard();
            // The main loop mutes speech while this window is in front; the wizard is heard anyway.
            GlobalState::instance().MuteSpeech = true;
            key(dialog, s.key);
            EXPECT_EQ(heard(), QStringList{s.said});
            EXPECT_EQ(setting(1), s.volume);
            EXPECT_EQ(setting(2), s.speed);
            // The arrow was the wizard's: the focus stayed on Next.
            EXPECT_TRUE(w.Command1[InitialWizard::Next]->hasFocus());
            EXPECT_EQ(w.Label_Level->text(), s.said);
            EXPECT_EQ(w.ProgressBar_Level->value(), (s.page == 1 ? s.volume : s.speed).toInt());
        }
        accessKey(dialog, InitialWizard::Cancel);
    });
    dialogs->InitialWizard();

    // Each level reached the engine before it was said: the level text is heard at its own level.
    const QList<RecordingEngine::Utterance> &said = rig.engine.spoken();
    QHash<QString, int> volumeOf;
    QHash<QString, int> speedOf;
    for (const auto &u : said) {
        volumeOf[u.text] = u.volume;
        speedOf[u.text] = u.speed;
    }
    EXPECT_GT(volumeOf[caption(29) + "10"], volumeOf[caption(29) + "9"]);
    EXPECT_LT(speedOf[caption(30) + "1"], speedOf[caption(30) + "2"]);
    // Saved, not just held: option.ini says so.
    CSettings::instance().InitInstance();
    EXPECT_EQ(setting(1), "9");
    EXPECT_EQ(setting(2), "2");
}

// A spoilt option.ini: the pages say a level the arrows can step from, never the stored bytes.
TEST_F(Wizard, StoredLevelsThatAreNoLevelAreShownAsTheLevelTheArrowsStepFrom)
{
    struct Case {
        const char *volume;
        const char *speed;
        const char *shownVolume;
        const char *shownSpeed;
        const char *afterUp;
    };
    const Case cases[] = {
        {"K.e?(\xe9\x81\x9c@", "", "10", "5", "10"},
        {"99", "-3", "10", "1", "10"},
        {" 4 ", "x7", "4", "5", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volume);
        setting(1, QString::fromUtf8(c.volume));
        setting(2, QString::fromUtf8(c.speed));
        script.then([&](QDialog &dialog) {
            InitialWizard &w = wizard(dialog);
            heard();
            key(dialog, Qt::Key_Return);
            EXPECT_EQ(heard(), QStringList{pageText(1, shown(caption(29) + c.shownVolume))});
            EXPECT_EQ(w.ProgressBar_Level->value(), QByteArray(c.shownVolume).toInt());
            key(dialog, Qt::Key_Return);
            EXPECT_EQ(heard(), QStringList{pageText(2, shown(caption(30) + c.shownSpeed))});
            key(dialog, Qt::Key_Up);
            EXPECT_EQ(heard(), QStringList{caption(30) + QString::number(QByteArray(c.shownSpeed).toInt() + 1)});
            accessKey(dialog, InitialWizard::Back);
            key(dialog, Qt::Key_Up);
            EXPECT_EQ(heard().value(1), caption(29) + c.afterUp);
            accessKey(dialog, InitialWizard::Cancel);
        });
        dialogs->InitialWizard();
    }
}

TEST_F(Wizard, DisplayLevelWrapsBothWaysAndArrowsOnTheWelcomePageAreTheButtons)
{
    script.then([&](QDialog &dialog) {
        InitialWizard &w = wizard(dialog);
        // On the welcome page the wizard leaves the arrows to the focused button.
        QStringList buttonKeys;
        struct Recorder : QObject {
            QStringList *keys;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress)
                    *keys << QString::number(static_cast<QKeyEvent *>(e)->key(), 16);
                return false;
            }
        } recorder;
        recorder.keys = &buttonKeys;
        w.Command1[InitialWizard::Next]->installEventFilter(&recorder);
        heard();
        key(dialog, Qt::Key_Down);
        w.Command1[InitialWizard::Next]->removeEventFilter(&recorder);
        EXPECT_EQ(buttonKeys, QStringList{QString::number(Qt::Key_Down, 16)});
        EXPECT_EQ(w.page(), 0);
        // Whatever the button made of it (a focus move, said as such), no level was stepped.
        const QStringList afterDown = heard();
        EXPECT_TRUE(afterDown.isEmpty() || afterDown == QStringList{caption(28)}) << afterDown.join('|').toStdString();

        w.Command1[InitialWizard::Next]->setFocus();
        forwardTo(dialog, 3);
        heard();
        const QList<std::pair<Qt::Key, int>> steps = {
            {Qt::Key_Left, 3}, {Qt::Key_Down, 2}, {Qt::Key_Up, 3}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}};
        for (const auto &[k, level] : steps) {
            key(dialog, k);
            EXPECT_EQ(w.level(), level);
            EXPECT_EQ(heard(), QStringList{caption(30 + level)});
            EXPECT_EQ(w.Label_Msg->text(), caption(30 + level));
        }
        accessKey(dialog, InitialWizard::Cancel);
    });
    dialogs->InitialWizard();
}

TEST_F(Wizard, FinishWritesThePresetOfTheLevelAndCancelWritesNothing)
{
    struct Case {
        const char *name;
        int rightPresses; // from level 1
        bool finish;
        // Settings 23, 49, 22, 44, 21, 43.
        QStringList expected;
    };
    const QStringList before = {"4", "9", "9", "before", "13", "9"};
    const QList<Case> cases = {
        {"level 1", 0, true, {"0", "0", "0", caption(23), "11", "1"}},
        {"level 2", 1, true, {"1", "1", "1", caption(24), "28", "0"}},
        {"level 3", 2, true, {"2", "0", "0", caption(25), "11", "1"}},
        {"cancel on the last page", 1, false, before},
    };
    const int order[] = {23, 49, 22, 44, 21, 43};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 6; ++i)
            setting(order[i], before.at(i));
        script.then([&](QDialog &dialog) {
            forwardTo(dialog, 3);
            for (int i = 0; i < c.rightPresses; ++i)
                key(dialog, Qt::Key_Right);
            if (c.finish)
                key(dialog, Qt::Key_Return);
            else
                accessKey(dialog, InitialWizard::Cancel);
            EXPECT_FALSE(dialog.isVisible());
        });
        // Shown means true, cancelled or not: the welcome box follows either way.
        EXPECT_TRUE(dialogs->InitialWizard());
        // Written to option.ini, not just held.
        CSettings::instance().InitInstance();
        QStringList now;
        for (const int index : order)
            now << setting(index);
        EXPECT_EQ(now, c.expected);
    }
}

TEST_F(Wizard, HelpRestartsAtTheWelcomePageKeepingVolumeAndSpeed)
{
    setting(1, "5");
    setting(2, "5");
    QPointer<QDialog> first;
    script.then([&](QDialog &dialog) {
        first = &dialog;
        forwardTo(dialog, 1);
        key(dialog, Qt::Key_Up);
        forwardTo(dialog, 2);
        key(dialog, Qt::Key_Down);
        forwardTo(dialog, 3);
        key(dialog, Qt::Key_Right);
        forwardTo(dialog, 2);
        accessKey(dialog, InitialWizard::Back);
        ASSERT_EQ(wizard(dialog).page(), 2);
        heard();
        key(dialog, Qt::Key_F1);
    });
    script.then([&](QDialog &viewer) {
        ASSERT_TRUE(qobject_cast<EditModeViewer *>(&viewer));
        EXPECT_EQ(viewer.windowTitle(), caption(17) + caption(4));
        EXPECT_EQ(static_cast<EditModeViewer &>(viewer).Text_View->toPlainText(), comment(caption(17)));
        key(viewer, Qt::Key_Escape);
        heard();
    });
    script.then([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, first.data());
        InitialWizard &w = wizard(dialog);
        EXPECT_EQ(w.page(), 0);
        EXPECT_EQ(w.level(), 1);
        // After the viewer's last words, the welcome page again.
        EXPECT_EQ(heard().last(), pageText(0));
        EXPECT_EQ(mKeyboardHook::currentEvent(), w.mKeyEvent);
        EXPECT_EQ(setting(1), "6");
        EXPECT_EQ(setting(2), "4");
        forwardTo(dialog, 3);
        EXPECT_EQ(w.Label_Msg->text(), caption(31));
        accessKey(dialog, InitialWizard::Cancel);
    });
    dialogs->InitialWizard();
}

TEST_F(Wizard, BackToTheWelcomePageMakesTheNextFocusChangeSilent)
{
    script.then([&](QDialog &dialog) {
        forwardTo(dialog, 1);
        heard();
        // Focus changes speak the buttons' texts.
        key(dialog, Qt::Key_Tab);
        EXPECT_EQ(heard(), QStringList{caption(28)});
        key(dialog, Qt::Key_Backtab);
        EXPECT_EQ(heard(), QStringList{caption(27)});
        key(dialog, Qt::Key_Backtab);
        EXPECT_EQ(heard(), QStringList{caption(26)});

        // Back pressed on its own button: it goes off and the focus moves on without a word.
        key(dialog, Qt::Key_Return);
        EXPECT_EQ(heard(), QStringList{pageText(0)});
        EXPECT_TRUE(wizard(dialog).Command1[InitialWizard::Next]->hasFocus());
        key(dialog, Qt::Key_Tab);
        EXPECT_EQ(heard(), QStringList{caption(28)});

        // Back by its access key from Next: the focus stays, so the next move is the silent one.
        key(dialog, Qt::Key_Backtab);
        forwardTo(dialog, 1);
        heard();
        accessKey(dialog, InitialWizard::Back);
        EXPECT_EQ(heard(), QStringList{pageText(0)});
        key(dialog, Qt::Key_Tab);
        EXPECT_TRUE(heard().isEmpty());
        key(dialog, Qt::Key_Tab);
        EXPECT_EQ(heard(), QStringList{caption(27)});
        accessKey(dialog, InitialWizard::Cancel);
    });
    dialogs->InitialWizard();
}

TEST_F(Wizard, MissingTitlesAndHelpItemsStillLeaveAWorkingWizard)
{
    // Two titles, the second without a help item.
    QByteArray captions = data.readFile("caption.txt");
    const QByteArray titles = caption(18).toUtf8();
    captions.replace(titles, QByteArray("ようこそ,ヘルプのない題名"));
    data.writeFile("caption.txt", captions);
    CStringTable::instance().InitInstance();
    ASSERT_EQ(caption(18), QStringLiteral("ようこそ,ヘルプのない題名"));
    setting(2, "3");

    script.then([&](QDialog &dialog) {
        InitialWizard &w = wizard(dialog);
        heard();
        key(dialog, Qt::Key_Return);
        EXPECT_EQ(w.Text_Comment->toPlainText(), "");
        EXPECT_EQ(heard(), QStringList{QStringLiteral("ヘルプのない題名") + caption(3) + shown(caption(29) + "10")});
        // A page without a title says its value.
        key(dialog, Qt::Key_Return);
        EXPECT_EQ(w.Frame1->title(), "");
        EXPECT_EQ(heard(), QStringList{shown(caption(30) + "3")});
        key(dialog, Qt::Key_Up);
        EXPECT_EQ(heard(), QStringList{caption(30) + "4"});
        key(dialog, Qt::Key_Return);
        key(dialog, Qt::Key_Right);
        key(dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    dialogs->InitialWizard();
    EXPECT_EQ(setting(21), "28");
}

TEST_F(Wizard, EveryPageShowsItsWholeExplanationAndALevelBarThatStandsOut)
{
    setting(1, "5");
    // The program's default scheme: black on white, the selection black on light blue.
    CAppColor colours;
    colours.Initialize();
    colours.Set_HighLightColor(2, -1, -1);
    script.then([&](QDialog &dialog) {
        InitialWizard &w = wizard(dialog);
        for (int page = 0; page <= 3; ++page) {
            SCOPED_TRACE(page);
            forwardTo(dialog, page);
            QCoreApplication::processEvents();
            // Nothing of the text is scrolled out of sight, and nothing below it is covered.
            EXPECT_EQ(w.Text_Comment->verticalScrollBar()->maximum(), 0);
            EXPECT_TRUE(w.Frame1->rect().contains(w.Text_Comment->geometry()));
            EXPECT_TRUE(dialog.rect().contains(w.Frame1->geometry()));
            for (QWidget *below : {static_cast<QWidget *>(w.Label_Level), static_cast<QWidget *>(w.ProgressBar_Level),
                                   static_cast<QWidget *>(w.Label_Msg)}) {
                EXPECT_GE(below->y(), w.Text_Comment->geometry().bottom());
                EXPECT_TRUE(w.Frame1->rect().contains(below->geometry()));
            }
            for (QPushButton *b : w.Command1)
                EXPECT_GE(b->y(), w.Frame1->geometry().bottom());
        }
        // The volume bar at 5 of 10: the level against the rest of the bar, and the bar's edge
        // against the white around it.
        accessKey(dialog, InitialWizard::Back);
        accessKey(dialog, InitialWizard::Back);
        ASSERT_EQ(w.page(), 1);
        const QImage bar = w.ProgressBar_Level->grab().toImage();
        const int y = bar.height() / 2;
        const QColor level = bar.pixelColor(bar.width() / 4, y);
        const QColor rest = bar.pixelColor(bar.width() * 3 / 4, y);
        EXPECT_GE(contrast(level, rest), 4.5) << level.name().toStdString() << " " << rest.name().toStdString();
        EXPECT_GE(contrast(bar.pixelColor(0, y), Qt::white), 4.5);
        // Page Down and Page Up scroll an explanation that does not fit, wherever the focus is.
        w.Text_Comment->resize(w.Text_Comment->width(), 3 * w.Text_Comment->fontMetrics().lineSpacing());
        QCoreApplication::processEvents();
        ASSERT_GT(w.Text_Comment->verticalScrollBar()->maximum(), 0);
        key(dialog, Qt::Key_PageDown);
        EXPECT_GT(w.Text_Comment->verticalScrollBar()->value(), 0);
        key(dialog, Qt::Key_PageUp);
        EXPECT_EQ(w.Text_Comment->verticalScrollBar()->value(), 0);
        EXPECT_EQ(w.page(), 1);
        accessKey(dialog, InitialWizard::Cancel);
    });
    dialogs->InitialWizard();
    colours.End_();
}

} // namespace
