#include "DialogFixture.h"

#include "core/CSettings.h"
#include "dialogs/DialogSeams.h"
#include "dialogs/LineEditDlg.h"
#include "platform/AnsiCodec.h"
#include "speech/CShosaiYomi.h"
#include "speech/mSpeakTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The reading each character has in the shipped dictionary `file`, keyed by its CP932 code.
QMap<QByteArray, QString> readingsByCode(const QString &file)
{
    QMap<QByteArray, QString> out;
    QFile f(QStringLiteral(TOLVANE_DATA "/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = QString(line).remove(QLatin1Char('\r')).split(QLatin1Char('\t'));
        if (fields.size() == 5 && !fields.at(0).isEmpty() && !fields.at(2).isEmpty())
            out.insert(AnsiCodec::toAnsi(fields.at(0).left(1)), fields.at(2));
    }
    return out;
}

// The reading of `kanji` for the detailed mode, from the shipped tankan95.txt.
QString readingOfKanji(const char16_t *kanji)
{
    QFile f(QStringLiteral(TOLVANE_DATA "/tankan95.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString key = QString::fromUtf16(kanji) + QLatin1Char(' ');
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = QString(line).remove(QLatin1Char('\r')).split(QLatin1Char(' '));
        if (line.startsWith(key) && fields.size() == 4)
            return fields.at(2);
    }
    return {};
}

// The width of the widest run of pixels of `colour` on the middle row of `image`.
int widestRun(const QImage &image, const QColor &colour)
{
    int widest = 0;
    int run = 0;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        run = image.pixelColor(x, y) == colour ? run + 1 : 0;
        widest = qMax(widest, run);
    }
    return widest;
}

// A box of its own in a window, talking through the seam the dialogs use, with the shipped readings.
class TalkingBox : public DialogFixture
{
protected:
    TalkingBox()
    {
        mSpeakTextBox::readings().InitInstance(QStringLiteral(TOLVANE_DATA));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        DialogSeams::attachTalkingBox(edit, &window);
        forget();
    }
    ~TalkingBox() override { DialogSeams::detachTalkingBox(); }

    // What was said last, with the width the speech path gives letters folded away.
    QString lastPlain() const { return last().normalized(QString::NormalizationForm_KC); }
    void setCaret(int pos)
    {
        QTextCursor c = edit->textCursor();
        c.setPosition(pos);
        edit->setTextCursor(c);
    }
    QString last() const { return spoken().isEmpty() ? QString() : spoken().constLast(); }

    // What was said since the last forget(), each text's width folded away, as one text.
    QString saidPlain() const { return spoken().join(QString()).normalized(QString::NormalizationForm_KC); }
    void typeCharacter(QWidget *box, const QString &ch)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(box, &release);
    }

    QWidget window;
    QPlainTextEdit *edit = new QPlainTextEdit(&window);
};

TEST_F(TalkingBox, KeyDownSpeaksBeforeTheBoxActsAndKeyUpAfter)
{
    edit->setPlainText(QStringLiteral("one\ntwo\nthree"));
    setCaret(5); // after the "t" of "two"
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Said from the text before the key: the "t" it removed, at the start of its line.
    EXPECT_TRUE(last().startsWith(QStringLiteral("バック"))) << last().toStdString();
    EXPECT_TRUE(last().endsWith(QStringLiteral("ヒダリハシ"))) << last().toStdString();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\nwo\nthree"));

    // Down is read from where the box put the caret: the third line, its line break counted.
    forget();
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(lastPlain(), QStringLiteral("three"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(last(), QStringLiteral("下にはいけません"));
}

TEST_F(TalkingBox, PositionsMapBetweenTheBoxAndItsCrLfText)
{
    edit->setPlainText(QStringLiteral("ab\nあいう\ncd"));
    setCaret(6); // after あいう
    QTest::keyClick(edit, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(lastPlain(), QStringLiteral("2行目、7バイト目"));
    QTest::keyClick(edit, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(lastPlain(), QStringLiteral("全3行、14バイト"));
    // Select "cd" with Shift+End from the start of the last line; Shift's release reads it.
    setCaret(7);
    QTest::keyPress(edit, Qt::Key_Shift);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyRelease(edit, Qt::Key_Shift);
    EXPECT_EQ(lastPlain(), QStringLiteral("cd"));
    // The quote copy collapses the selection to its end, in the box's own positions.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("> cd"));
    EXPECT_EQ(edit->textCursor().position(), 9);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab\nあいう\ncd"));
}

TEST_F(TalkingBox, CompositionsAreReadAndCommitsNotEchoed)
{
    CSettings::instance().Set_(16, QStringLiteral("3"), true);
    edit->clear();
    QInputMethodEvent typing(QStringLiteral("かな"), {});
    QApplication::sendEvent(edit, &typing);
    // The kana typed, plainly read (as the engine gets them: in katakana).
    EXPECT_EQ(saidPlain(), QStringLiteral("カナ"));
    EXPECT_TRUE(mSpeakTextBox::IsComposing());
    QTextCharFormat highlighted;
    highlighted.setBackground(Qt::blue);
    QInputMethodEvent conversion(QStringLiteral("仮名"),
                                 {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 2, highlighted)});
    forget();
    QApplication::sendEvent(edit, &conversion);
    // The conversion character by character, each kanji by its reading for the detailed mode.
    EXPECT_EQ(saidPlain(), QStringLiteral("%1 %2 ").arg(readingOfKanji(u"仮"), readingOfKanji(u"名")));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("仮名"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(last(), QStringLiteral("かな"));
    EXPECT_FALSE(mSpeakTextBox::IsComposing());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("仮名"));

    // A box attached next starts with no composition, even one left in the middle of a conversion.
    QApplication::sendEvent(edit, &typing);
    QApplication::sendEvent(edit, &conversion);
    DialogSeams::attachTalkingBox(edit, &window);
    EXPECT_FALSE(mSpeakTextBox::IsComposing());
    forget();
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(last(), QStringLiteral("ヒダリハシ"));
}

TEST_F(TalkingBox, BadInputIsAnsweredAndTheTextLeftAlone)
{
    QString odd = QStringLiteral("a");
    odd += QChar(0);
    odd += QChar(0xD800); // a lone surrogate
    odd += QStringLiteral("\u00e9\u4e02b");
    edit->setPlainText(odd);
    const QString before = edit->toPlainText();
    for (int pos = 0; pos <= before.size(); ++pos) {
        setCaret(pos);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
            QTest::keyClick(edit, key);
    }
    QTest::keyClick(edit, Qt::Key_9, Qt::ControlModifier);
    EXPECT_TRUE(lastPlain().startsWith(QStringLiteral("最も長いギョーは1ギョーメ"))) << last().toStdString();
    EXPECT_EQ(edit->toPlainText(), before);
}

TEST_F(TalkingBox, TheLineInputSpeaksThroughIt)
{
    script.then([&](QDialog &dialog) {
        auto &line = static_cast<LineEditDlg &>(dialog);
        EXPECT_EQ(DialogSeams::attachedTalkingBox(), line.Text_Msg);
        forget();
        type(&dialog, "a");
        EXPECT_EQ(line.Text_Msg->text(), QStringLiteral("a"));
        EXPECT_EQ(saidPlain(),
                  readingsByCode(QStringLiteral("kigou95_b.txt")).value("a").normalized(QString::NormalizationForm_KC));
        press(&dialog, Qt::Key_Home);
        EXPECT_EQ(last(), QStringLiteral("ヒダリハシ"));
        press(&dialog, Qt::Key_Escape);
    });
    dialogs->LineEditDlg(QStringLiteral("URL"), QStringLiteral("URL"), QString());
}

TEST_F(TalkingBox, EveryTypedCharacterIsReadAsItself)
{
    struct Range {
        const char *what;
        QString file;
        QList<QByteArray> codes;
    };
    QList<QByteArray> ascii, kana, symbols;
    for (int c = 0x20; c < 0x7F; ++c)
        ascii.append(QByteArray(1, char(c)));
    for (int c = 0xA1; c <= 0xDF; ++c)
        kana.append(QByteArray(1, char(c)));
    // Rows 1 and 2 of JIS X 0208: punctuation, brackets and symbols.
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail != 0x7F)
            symbols.append(QByteArray("\x81", 1) + char(trail));
    }
    const Range ranges[] = {{"ASCII", "kigou95_b.txt", ascii},
                            {"half-width katakana", "kigou95_b.txt", kana},
                            {"JIS rows 1 and 2", "kigou95_a.txt", symbols}};
    for (const Range &range : ranges) {
        SCOPED_TRACE(range.what);
        const QMap<QByteArray, QString> readings = readingsByCode(range.file);
        for (const QByteArray &code : range.codes) {
            const QString ch = AnsiCodec::fromAnsi(code);
            if (!readings.contains(code) || ch.size() != 1)
                continue; // no character of its own, or no reading in the dictionary
            forget();
            typeCharacter(edit, ch);
            EXPECT_TRUE(saidPlain().endsWith(readings.value(code).normalized(QString::NormalizationForm_KC)))
                << ch.toStdString() << " said " << saidPlain().toStdString();
        }
    }
    // The yen sign and the overline of the Japanese keyboard, which CP932 writes as the bytes of the
    // backslash and the tilde, read as the full-width yen sign and overline.
    const QMap<QByteArray, QString> fullWidth = readingsByCode(QStringLiteral("kigou95_a.txt"));
    const struct {
        QString typed;
        QString readAs;
    } jisRoman[] = {{QStringLiteral("\u00A5"), QStringLiteral("\uFFE5")},
                    {QStringLiteral("\u203E"), QStringLiteral("\uFFE3")}};
    for (const auto &c : jisRoman) {
        const QString reading = fullWidth.value(AnsiCodec::toAnsi(c.readAs));
        ASSERT_FALSE(reading.isEmpty());
        forget();
        typeCharacter(edit, c.typed);
        EXPECT_TRUE(saidPlain().endsWith(reading.normalized(QString::NormalizationForm_KC)))
            << c.typed.toStdString() << " said " << saidPlain().toStdString();
    }
}

TEST_F(TalkingBox, ReadOnlyBoxesSayNothingIsRemoved)
{
    edit->setPlainText(QStringLiteral("ab\ncd"));
    // As the text viewer's box: read-only, its caret moved by the keys.
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setCaret(5);
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        forget();
        QTest::keyClick(edit, key);
        EXPECT_EQ(spoken(), QStringList{QStringLiteral("読み取り専用です")});
    }
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab\ncd"));
    // Moves still read the character reached.
    forget();
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(lastPlain().trimmed(),
              readingsByCode(QStringLiteral("kigou95_b.txt")).value("d").normalized(QString::NormalizationForm_KC));
}

TEST_F(TalkingBox, EveryTalkingBoxHasACaretAThirdOfItsLineHigh)
{
    auto *line = new QLineEdit(&window);
    window.layout()->addWidget(line);
    QFont large = line->font();
    large.setPointSize(40);
    for (QWidget *box : {static_cast<QWidget *>(line), static_cast<QWidget *>(edit)})
        box->setFont(large);
    const int thin = line->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, line);
    const int wide = int(std::nearbyint(QFontMetrics(large).height() / 3.0));
    ASSERT_GT(wide, thin);
    for (QWidget *box : {static_cast<QWidget *>(line), static_cast<QWidget *>(edit)}) {
        SCOPED_TRACE(box->metaObject()->className());
        box->setFocus();
        DialogSeams::attachTalkingBox(box, &window);
        // Drawn as it stands right after the focus came, with the caret shown.
        QCoreApplication::processEvents();
        const QColor caret = box->palette().color(QPalette::Text);
        EXPECT_EQ(widestRun(box->grab().toImage(), caret), wide);
        DialogSeams::detachTalkingBox();
    }
    // Detached, a box has its own caret again.
    EXPECT_EQ(line->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, line), thin);
}

} // namespace
