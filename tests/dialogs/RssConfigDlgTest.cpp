/*
 * Drives the RSS feed settings dialog through DialogFixture. Each test writes a param4 feed file
 * into the fixture's data folder and queues scripted steps. It then opens the dialog with
 * dialogs->RssConfigDlg, presses keys inside it, and afterwards checks three things: the file,
 * either read back through CModuleParam4 or compared byte for byte; GlobalState's DlgResult; and
 * what was spoken or played. DlgResult holds kMark while the dialog is open and after a cancel,
 * and it is empty after a save that succeeded.
 */
#include "DialogFixture.h"

#include "core/GlobalState.h"
#include "core/mKeyboardHook.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/EditModeViewer.h"
#include "dialogs/RssConfigDlg.h"
#include "platform/TextFile.h"
#include "sources/HelpMenu.h"
#include "webtext/CModuleParam4.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include <functional>

namespace {

// The result the dialog sets when it opens and leaves in place on Esc, the close box or a refused
// save.
const QString kMark = QStringLiteral("__escape_cancel__");
// Relative to the fixture's data folder; path() turns it into the full path that both the dialog
// and readBack use.
const QString kFile = QStringLiteral("param/ns_a.example_rss.param4");

// Web page on, two marker pairs, a sort type and a replace rule.
const QByteArray kFull = "# Name A param4 module ver.0.01\r\n"
                         "[NewsSource]\r\n"
                         "SourceName=Name A\r\n"
                         "RSS=http://a.example/rss\r\n"
                         "WebPage=1\r\n"
                         "SortType=2\r\n"
                         "\r\n"
                         "[Body]\r\n"
                         "StartEnd=<div id=\"main\">,</div>\r\n"
                         "StartEnd=<p>,</p>\r\n"
                         "\r\n"
                         "[Replace]\r\n"
                         "/foo/bar/\r\n";
// Web page off, one pair.
const QByteArray kPlain = "[NewsSource]\r\n"
                          "SourceName=Name B\r\n"
                          "RSS=https://b.example/feed\r\n"
                          "[Body]\r\n"
                          "StartEnd=<main>,</main>\r\n";

// Everything the tests compare after a save; the defaulted == compares every field, including the
// order of the body pairs.
struct Values {
    QString name;
    QString rss;
    QString webPage;
    QString sortType;
    QList<std::pair<QString, QString>> bodies;
    qint32 replaceNum = 0;

    bool operator==(const Values &) const = default;
};

// Reads the file back through a fresh CModuleParam4, so the test sees the saved file exactly as
// the module reader sees it.
Values readBack(const QString &path)
{
    CModuleParam4 p;
    p.InitInstance(path);
    // Aggregate order follows the fields, so bodies starts empty and is filled by the loop below.
    Values v{p.Get_SourceName(), p.Get_RSS(), p.Get_WebPageOption(), p.Get_SortType(), {}, p.Get_ReplaceNum()};
    // Body pairs are numbered from 1, so the loop runs from 1 up to and including Get_BodyNum().
    for (qint16 i = 1; i <= p.Get_BodyNum(); ++i)
        v.bodies.append({p.Get_BodyStart(i), p.Get_BodyEnd(i)});
    return v;
}

// Found by gtest through argument-dependent lookup, so a failed comparison of Values prints
// readable fields instead of raw bytes.
void PrintTo(const Values &v, std::ostream *os)
{
    *os << v.name.toStdString() << " | " << v.rss.toStdString() << " | web " << v.webPage.toStdString() << " | sort "
        << v.sortType.toStdString() << " | rules " << v.replaceNum;
    for (const auto &[b, e] : v.bodies)
        *os << " | [" << b.toStdString() << "," << e.toStdString() << "]";
}

class FeedSettings : public DialogFixture
{
protected:
    // The script hands over a plain QDialog; the cast relies on the dialog being shown here being
    // an RssConfigDlg.
    static RssConfigDlg &dlg(QDialog &dialog) { return static_cast<RssConfigDlg &>(dialog); }
    QString path() const { return data.filePath(kFile); }
    QString &result() { return GlobalState::instance().DlgResult; }
    // Opens the dialog on `bytes` as the feed file and runs `steps` in it.
    void open(const QByteArray &bytes, std::function<void(RssConfigDlg &)> steps)
    {
        // A null array leaves the file as it is; the missing-file case relies on this after
        // removing the file.
        if (!bytes.isNull())
            data.writeFile(kFile, bytes);
        // The steps are queued before the dialog is opened; the script then runs them while the
        // dialog is shown.
        script.then([steps](QDialog &dialog) { steps(dlg(dialog)); });
        dialogs->RssConfigDlg(path());
    }
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(w, k, m);
        hush();
    }
    // Returns only the announcements added since the previous call, so calling it just before a
    // key press and discarding the result keeps earlier speech out of the comparison.
    QStringList heard()
    {
        const QStringList all = spoken();
        const QStringList fresh = all.mid(m_seen);
        m_seen = int(all.size());
        return fresh;
    }
    // How many entries of spoken() have already been handed out by heard().
    int m_seen = 0;
};

TEST_F(FeedSettings, ConfirmingRewritesTheFileKeepingWhatTheDialogDoesNotShow)
{
    struct Case {
        const char *name;
        QByteArray file;
        bool checked; // as opened; the marker boxes follow it
        std::function<void(RssConfigDlg &)> edit;
        Values expected;
    };
    // In the order the pairs appear in kFull's [Body] section.
    const QList<std::pair<QString, QString>> twoPairs = {{"<div id=\"main\">", "</div>"}, {"<p>", "</p>"}};
    const QList<Case> cases = {
        {"opened and confirmed as it was",
         kFull,
         true,
         [](RssConfigDlg &) {},
         {"Name A", "http://a.example/rss", "1", "2", twoPairs, 1}},
        {"web page off: the disabled markers are written back",
         kPlain,
         false,
         [](RssConfigDlg &) {},
         {"Name B", "https://b.example/feed", "", "", {{"<main>", "</main>"}}, 0}},
        {"only the first pair is replaced",
         kFull,
         true,
         [](RssConfigDlg &d) {
             // The marker boxes show only the first StartEnd pair; the second pair in the file
             // must survive unchanged.
             d.Text_Begin->setText("<article>");
             d.Text_End->setText("</article>");
         },
         {"Name A", "http://a.example/rss", "1", "2", {{"<article>", "</article>"}, {"<p>", "</p>"}}, 1}},
        {"both markers empty: no pair is left",
         kFull,
         true,
         [](RssConfigDlg &d) {
             // The expected Values has no pair at all, so the second pair in the file is dropped
             // along with the first.
             d.Text_Begin->clear();
             d.Text_End->clear();
         },
         {"Name A", "http://a.example/rss", "1", "2", {}, 1}},
        {"name and address trimmed, markers as typed",
         kPlain,
         false,
         [](RssConfigDlg &d) {
             // The trailing ideographic space is trimmed like an ASCII space; the start marker
             // below keeps its spaces.
             d.Text_Name->setText(QStringLiteral(" abc\u3000"));
             d.Text_URL->setText(" http://u.example/ ");
             d.Text_Begin->setText(" <b> ");
         },
         {"abc", "http://u.example/", "", "", {{" <b> ", "</main>"}}, 0}},
        {"the check box turned off with Space",
         kFull,
         true,
         [this](RssConfigDlg &d) {
             // Turning the box off with Space writes an empty WebPage value, but the now disabled
             // markers are still written back in full.
             d.Check_WebPage->setFocus();
             key(&d, Qt::Key_Space);
             EXPECT_FALSE(d.Text_Begin->isEnabled());
         },
         {"Name A", "http://a.example/rss", "", "2", twoPairs, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that exactly one end sound is expected from each save.
        sounds.clear();
        open(c.file, [&](RssConfigDlg &d) {
            EXPECT_EQ(d.Check_WebPage->isChecked(), c.checked);
            EXPECT_EQ(d.Text_Begin->isEnabled(), c.checked);
            EXPECT_EQ(d.Text_End->isEnabled(), c.checked);
            c.edit(d);
            // Return confirms the dialog, which should then close.
            key(&d, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(result(), "");
        EXPECT_EQ(readBack(path()), c.expected);
        EXPECT_EQ(sounds, QStringList{"ir_end.wav"});
    }
}

TEST_F(FeedSettings, FocusTextsAnnouncementAndHelpKeepTheEdits)
{
    // Must not be empty, or the comparison with the viewer's text further down would prove
    // nothing.
    const QString help = HelpMenu::global().Get_DlgHelp(RssConfigDlg::Caption);
    ASSERT_FALSE(help.isEmpty());
    // Goes null if the dialog is destroyed, so the third step can tell whether the same dialog
    // came back after the help viewer.
    QPointer<QDialog> first;
    data.writeFile(kFile, kPlain);
    script.then([&](QDialog &dialog) {
        RssConfigDlg &d = dlg(dialog);
        first = &d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("RSS設定ダイアログ"));
        EXPECT_EQ(mKeyboardHook::currentEvent(), d.mKeyEvent);
        EXPECT_EQ(heard(), QStringList{QStringLiteral("RSS設定ダイアログ。登録名のエディット(N)、Name B")});
        // Each Tab is expected to say the label and current text of the newly focused control, and
        // Space says only the new check state. The walk ends back on the name box, so the focus
        // order is shown to wrap.
        const QList<std::pair<Qt::Key, QString>> walk = {
            {Qt::Key_Tab, QStringLiteral("URLのエディット(U)、https://b.example/feed")},
            {Qt::Key_Tab, QStringLiteral("「記事本文のWEBページを表示する」のチェックボックスチェックなし")},
            {Qt::Key_Space, QStringLiteral("チェックあり")},
            {Qt::Key_Tab, QStringLiteral("本文開始文字列のエディット(B)、<main>")},
            {Qt::Key_Tab, QStringLiteral("本文終了文字列のエディット(E)、</main>")},
            {Qt::Key_Tab, QStringLiteral("設定ボタン(S)")},
            {Qt::Key_Tab, QStringLiteral("登録名のエディット(N)、Name B")},
        };
        for (const auto &[k, said] : walk) {
            key(&d, k);
            EXPECT_EQ(heard(), QStringList{said});
        }
        // After the full cycle, the box that speaks typed text is the name edit.
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), d.Text_Name);
        d.Text_Name->setText("Renamed");
        // F1 opens the help viewer, which the next queued step handles.
        key(&d, Qt::Key_F1);
    });
    script.then([&](QDialog &viewer) {
        ASSERT_TRUE(qobject_cast<EditModeViewer *>(&viewer));
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("RSS設定ダイアログのヘルプ"));
        // The viewer shows the help text with its CRLF line ends turned into LF.
        EXPECT_EQ(static_cast<EditModeViewer &>(viewer).Text_View->toPlainText(), QString(help).replace("\r\n", "\n"));
        key(&viewer, Qt::Key_Escape);
        // Drains the viewer's speech so that it does not count against the returning dialog.
        heard();
    });
    script.then([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, first.data());
        RssConfigDlg &d = dlg(dialog);
        // Not filled again, not announced again.
        EXPECT_EQ(d.Text_Name->text(), "Renamed");
        EXPECT_TRUE(d.Check_WebPage->isChecked());
        // The opening announcement must appear at most once in all the speech so far, not again
        // when the dialog comes back.
        EXPECT_FALSE(spoken().join('|').count(QStringLiteral("RSS設定ダイアログ。")) > 1);
        EXPECT_EQ(mKeyboardHook::currentEvent(), d.mKeyEvent);
        key(&d, Qt::Key_Return);
    });
    dialogs->RssConfigDlg(path());
    EXPECT_EQ(result(), "");
    EXPECT_EQ(readBack(path()).name, "Renamed");
    // The Space pressed during the walk turned the web page option on, and that is saved together
    // with the rename.
    EXPECT_EQ(readBack(path()).webPage, "1");
}

TEST_F(FeedSettings, EscAndTheCloseBoxLeaveTheFileByteForByte)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        // A stale value, to show that opening the dialog overwrites it with kMark.
        result() = "left from before";
        open(kFull, [&](RssConfigDlg &d) {
            EXPECT_EQ(result(), kMark);
            d.Text_Name->setText("changed");
            d.Text_URL->setText("http://changed.example/");
            // All three edits are made before cancelling, so an unchanged file shows that none of
            // them was written.
            d.Check_WebPage->setChecked(false);
            if (closeBox)
                d.windowHandle()->close();
            else
                key(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(result(), kMark);
        // Compared byte for byte rather than through readBack, so the line ends and the comment
        // line are covered too.
        EXPECT_EQ(data.readFile(kFile), kFull);
    }
}

TEST_F(FeedSettings, ValuesTheFileCannotHoldAreRefusedAloud)
{
    struct Case {
        const char *name;
        std::function<void(RssConfigDlg &)> edit;
        QString said;
        std::function<QWidget *(RssConfigDlg &)> focus;
    };
    const auto nameBox = [](RssConfigDlg &d) -> QWidget * { return d.Text_Name; };
    const auto urlBox = [](RssConfigDlg &d) -> QWidget * { return d.Text_URL; };
    const auto beginBox = [](RssConfigDlg &d) -> QWidget * { return d.Text_Begin; };
    const QString scheme =
        QStringLiteral("このURLは登録できません。http://、https://、ftp://、file://、feed://のどれかで始めてください");
    const QString control = QStringLiteral("改行などの制御文字は使えません、直してください");
    // The first case blanks both the name and the address: only the name is reported, and focus
    // goes to it.
    const QList<Case> cases = {
        {"name and address blank: the name first",
         [](RssConfigDlg &d) {
             d.Text_Name->setText("  ");
             // An ideographic space alone also counts as blank.
             d.Text_URL->setText(QStringLiteral("\u3000"));
         },
         QStringLiteral("登録名が空白です、記入してください"), nameBox},
        {"address blank", [](RssConfigDlg &d) { d.Text_URL->setText(" "); },
         QStringLiteral("URLが空白です、記入してください"), urlBox},
        {"an address the feed source would drop", [](RssConfigDlg &d) { d.Text_URL->setText("javascript:alert(1)"); },
         scheme, urlBox},
        {"a scheme without its slashes", [](RssConfigDlg &d) { d.Text_URL->setText("http:a.example/rss"); }, scheme,
         urlBox},
        {"a line break in the name", [](RssConfigDlg &d) { d.Text_Name->setText("two\nlines"); }, control, nameBox},
        {"a line break in the address", [](RssConfigDlg &d) { d.Text_URL->setText("http://a.example/\r\nx"); }, control,
         urlBox},
        {"a comma in the start marker", [](RssConfigDlg &d) { d.Text_Begin->setText("<div class=\"a,b\">"); },
         QStringLiteral("本文開始文字列にはコンマを使えません、直してください"), beginBox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(kFull, [&](RssConfigDlg &d) {
            c.edit(d);
            // Drains earlier speech so that only the Return press's announcements are compared.
            heard();
            key(&d, Qt::Key_Return);
            // The button's own text first, then the reason, which nothing cuts off.
            EXPECT_EQ(heard(), (QStringList{QStringLiteral("設定ボタン(S)"), c.said}));
            EXPECT_TRUE(d.isVisible());
            // Focus is moved to the field that was refused.
            EXPECT_TRUE(c.focus(d)->hasFocus());
            // Still kMark, so no save was reported.
            EXPECT_EQ(result(), kMark);
            key(&d, Qt::Key_Escape);
        });
        // After the refusal and the Esc, the file must be exactly as written.
        EXPECT_EQ(data.readFile(kFile), kFull);
    }
}

TEST_F(FeedSettings, AFileThatCannotBeWrittenIsNotReportedAsSaved)
{
    struct Case {
        const char *name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    // Two ways to make the save fail: TextFile is told to fail its writes, or the param folder is
    // removed under the open dialog.
    const QList<Case> cases = {
        {"the write fails", [] { TextFile::failWritesForTesting(true); },
         [] { TextFile::failWritesForTesting(false); }},
        {"the folder is gone", [this] { QDir(data.filePath("param")).removeRecursively(); },
         [this] { QDir(data.path()).mkpath("param"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(kFull, [&](RssConfigDlg &d) {
            d.Text_Name->setText("New name");
            // Broken only after the dialog has loaded the file, so opening succeeds and only the
            // save fails.
            c.breakIt();
            heard();
            key(&d, Qt::Key_Return);
            // The second announcement reports that the save failed, right after the button's own
            // text.
            EXPECT_EQ(heard(), (QStringList{QStringLiteral("設定ボタン(S)"), QStringLiteral("保存できませんでした")}));
            EXPECT_TRUE(d.isVisible());
            // A failed write leaves the cancel result, not the empty result of a successful save.
            EXPECT_EQ(result(), kMark);
            // Once the file can be written again, the same confirmation saves it.
            c.mendIt();
            key(&d, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(result(), "");
        // The retried save writes the new name once writing is possible again.
        EXPECT_EQ(readBack(path()).name, "New name");
    }
}

TEST_F(FeedSettings, PartlyReadMissingAndHugeFilesOpenAndAreNeverCutShort)
{
    // A replace rule that does not compile ends the reading: what follows would be lost by a rewrite.
    const QByteArray broken = "[NewsSource]\r\nSourceName=Broken\r\nRSS=http://c.example/\r\n[Replace]\r\n"
                              "/(unclosed/x/\r\n/kept/rule/\r\n";
    // The unclosed group in the first rule stops reading, so the second rule is never loaded.
    open(broken, [&](RssConfigDlg &d) {
        EXPECT_EQ(d.Text_Name->text(), "Broken");
        heard();
        key(&d, Qt::Key_Return);
        // Index 1 skips the button's own text and takes the refusal reason.
        EXPECT_EQ(heard().value(1),
                  QStringLiteral("設定ファイルを最後まで読めなかったので、保存すると残りが失われます。"
                                 "保存しませんでした"));
        EXPECT_TRUE(d.isVisible());
        key(&d, Qt::Key_Escape);
    });
    // The file must not have been shortened.
    EXPECT_EQ(data.readFile(kFile), broken);

    // No file at all: empty fields, said as such, and a new file once filled in.
    QFile::remove(path());
    open(QByteArray(), [&](RssConfigDlg &d) {
        // The name box is announced with nothing after its label.
        EXPECT_EQ(spoken().last(), QStringLiteral("RSS設定ダイアログ。登録名のエディット(N)、"));
        d.Text_Name->setText("New");
        d.Text_URL->setText("feed://n.example/");
        key(&d, Qt::Key_Return);
    });
    // A file created from scratch holds only the name and the address: no web page or sort values,
    // no body pairs and no replace rules.
    EXPECT_EQ(readBack(path()), (Values{"New", "feed://n.example/", "", "", {}, 0}));

    // A name of 10,000 characters is kept whole.
    const QString longName(10000, QChar(0x3042));
    open(kPlain, [&](RssConfigDlg &d) {
        d.Text_Name->setText(longName);
        key(&d, Qt::Key_Return);
    });
    // Read back whole, with no truncation on save or on load.
    EXPECT_EQ(readBack(path()).name, longName);
}

} // namespace
