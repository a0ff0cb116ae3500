#pragma once

#include "dialogs/TalkingDialog.h"
#include "platform/ClockTimer.h"

#include <QVector>

#include <memory>

class CFormState;
class QPlainTextEdit;

// Shows a long text read-only and lets the user move through it line by line, the talking edit box
// speaking each line the caret reaches. In automatic mode it reads by itself: whenever speech has
// ended it presses Down in its own box, and after the last line it says that the text has ended and
// closes. In manual mode a short spoken hint follows five seconds after each activation, when all is
// quiet. Every activation puts the caret back where reading last stood. It returns no result.
class EditModeViewer : public TalkingDialog
{
    Q_OBJECT
public:
    explicit EditModeViewer(const DialogServices &services, QWidget *parent = nullptr);
    ~EditModeViewer() override;

    // The text to show. Any line end (CR LF, LF, CR) is a line break; NUL and lone surrogates show as
    // U+FFFD. Positions passed to Initialize count in `text` as given.
    void setViewText(const QString &text);
    // The caret's starting position (negative: 0) and whether to read by itself; setting 24 "1" (the
    // screen reader reads edit boxes) and screen-reader mode make the reading manual.
    void Initialize(qint32 cur_pos, bool autoRead);

    // The remembered caret position, and whether the viewer reads by itself.
    qint32 position() const { return m_pos; }
    bool isAutomatic() const { return m_auto; }

    QPlainTextEdit *Text_View = nullptr;
    ClockTimer Timer_Help{5000};
    ClockTimer Timer_End{100};

protected:
    void onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel) override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void beforeUnload() override;
    bool playsEndSound() const override { return true; }
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Timer_Help_Timer();
    void Timer_End_Timer();
    void Speak_ViewerHelp();
    void sendOwnDown();
    void ownDownReleased();
    qint32 caretPosition() const;
    int twipsToPixels(int twips) const;
    // Makes the window larger in step with a font larger than the designed one, up to the screen.
    void growWithFont();
    // Up or Down in a box that wraps its lines: the caret goes to the next line of the text, not of
    // the screen, so each line is read once and whole.
    void moveByTextLine(bool down, bool select);

    std::unique_ptr<CFormState> m_fstate;
    // Where each CR LF of the caller's text stands: the box holds one character for the pair.
    QVector<qint32> m_crlf;
    qint32 m_pos = 0;
    bool m_auto = false;
    bool m_down_sent = false;
};
