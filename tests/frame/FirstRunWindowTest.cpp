#include "MainFormFixture.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/FirstMessage.h"
#include "dialogs/InitialWizard.h"
#include "sources/HelpMenu.h"
#include "support/ModalScript.h"

#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A first start of the window with the program's own voice menu and dialogs: the wizard and the
// welcome box come at the first activation, and the display chosen is on the window when they close.
class FirstRunWindow : public MainFormFixture
{
protected:
    FirstRunWindow()
    {
        ownVoiceMenu = true;
        QFile help(QStringLiteral(TOLVANE_DATA "/help.txt"));
        EXPECT_TRUE(help.open(QIODevice::ReadOnly));
        data.writeFile(QStringLiteral("help.txt"), help.readAll());
        // No engine stored: a first run. The window starts normal, with the tree.
        data.writeFile(QStringLiteral("option.ini"), ";10;5;5;");
    }

    static QString caption(int n) { return CStringTable::instance().Get_(n); }
    static void key(QWidget *w, Qt::Key k) { QTest::keyClick(w->windowHandle(), k); }

    ModalScript script;
};

TEST_F(FirstRunWindow, TheWizardTheWelcomeBoxAndTheGreetingInTurnWithTheChosenDisplayShown)
{
    const auto welcome = [] { return HelpMenu::global().Get_DlgHelp(QStringLiteral("初回メッセージ")); };
    script.then([&](QDialog &dialog) {
        ASSERT_TRUE(qobject_cast<InitialWizard *>(&dialog));
        ASSERT_FALSE(form->isMaximized());
        // Volume one down, speed one up, then the large-text display.
        key(&dialog, Qt::Key_Return);
        key(&dialog, Qt::Key_Down);
        key(&dialog, Qt::Key_Return);
        key(&dialog, Qt::Key_Up);
        key(&dialog, Qt::Key_Return);
        key(&dialog, Qt::Key_Right);
        key(&dialog, Qt::Key_Return);
    });
    script.then([&](QDialog &dialog) {
        auto *box = qobject_cast<FirstMessage *>(&dialog);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), caption(34));
        EXPECT_EQ(box->Label2->text(), caption(35));
        EXPECT_EQ(box->Label_Message->text(), QString(welcome()).replace("\r\n", "\n"));
        // The display is there already, behind the welcome box, with the levels just chosen.
        EXPECT_TRUE(form->isMaximized());
        EXPECT_EQ(form->DigitalD_Vol->intValue(), 9);
        EXPECT_EQ(form->DigitalD_Speed->intValue(), 6);
        key(&dialog, Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(start());

    // Level 2: large letters, maximised, no tree.
    EXPECT_TRUE(form->isMaximized());
    EXPECT_FALSE(form->TreeView_Board->isVisible());
    EXPECT_EQ(form->Text_Msg->font().pointSize(), 28);
    EXPECT_EQ(form->Text_Msg->font().families().value(0), caption(24));
    EXPECT_EQ(CSettings::instance().Get_(22), "1");

    const QStringList said = spokenTexts();
    ASSERT_GE(said.size(), 3);
    EXPECT_TRUE(said.first().startsWith(caption(18).split(',').first() + caption(3))) << said.first().toStdString();
    qsizetype message = -1;
    for (qsizetype i = 0; i < said.size() && message < 0; ++i) {
        if (said.at(i).contains(QStringLiteral("Tolvaneをお使いいただき")))
            message = i;
    }
    EXPECT_GT(message, 0);
    EXPECT_EQ(message, said.size() - 2);
    EXPECT_TRUE(said.last().startsWith(QStringLiteral("Tolvaneへようこそ。"))) << said.last().toStdString();

    // The program's own windows coming and going are no leaving and no return.
    for (int i = 0; i < 10; ++i)
        advance(50);
    finishSpeech();
    EXPECT_FALSE(spokenTexts().join('|').contains(caption(1))) << spokenTexts().join('|').toStdString();
}

// F1 on each page of the wizard opens its help in the viewer, and the help is heard while the main
// loop runs: the first-run windows and the viewer over them are the program's own, not another
// program that mutes the speech. Closing the help starts the wizard again from its first page.
TEST_F(FirstRunWindow, TheWizardsHelpIsHeardOnEveryPage)
{
    constexpr int kPages = 4;
    QStringList helpLines;
    QList<qsizetype> viewerFrom;
    QList<qsizetype> viewerTo;
    // The window's timers run all along, and every text is played to its end, as on a real screen.
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        advance(50);
        finishSpeech();
    });
    drive.start(1);
    for (int page = 0; page <= kPages; ++page) {
        // The wizard, on its first showing or back from the viewer: the viewer's texts end here; on
        // to this page, then F1 (past the last page: on to the end).
        script.then([&, page](QDialog &dialog) {
            ASSERT_TRUE(qobject_cast<InitialWizard *>(&dialog));
            if (page > 0)
                viewerTo.append(spokenTexts().size());
            helpLines = HelpMenu::global().Get_DlgHelp(dialog.windowTitle()).split("\r\n", Qt::SkipEmptyParts);
            for (int next = 0; next < std::min(page, kPages); ++next)
                key(&dialog, Qt::Key_Return);
            if (page == kPages)
                return;
            viewerFrom.append(spokenTexts().size());
            key(&dialog, Qt::Key_F1);
        });
        if (page < kPages) {
            // The viewer reads on by itself, line after line, and closes at the end of the text.
            script.then([](QDialog &dialog) { ASSERT_TRUE(qobject_cast<EditModeViewer *>(&dialog)); });
        }
    }
    script.then([&](QDialog &dialog) {
        ASSERT_TRUE(qobject_cast<FirstMessage *>(&dialog));
        key(&dialog, Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(start());
    drive.stop();
    ASSERT_EQ(viewerFrom.size(), kPages);
    ASSERT_EQ(viewerTo.size(), kPages);
    ASSERT_GT(helpLines.size(), 1);
    const QStringList said = spokenTexts();
    for (int page = 0; page < kPages; ++page) {
        SCOPED_TRACE(page);
        const QStringList viewer = said.mid(viewerFrom[page], viewerTo[page] - viewerFrom[page]);
        int heard = 0;
        for (const QString &line : std::as_const(helpLines))
            heard += viewer.contains(widened(line.trimmed())) ? 1 : 0;
        // Every line but the one the viewer opens on is read on to it.
        EXPECT_GE(heard, helpLines.size() - 1) << viewer.join('|').toStdString();
    }
}

} // namespace
