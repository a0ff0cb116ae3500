#include "dialogs/DialogSeams.h"

#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>

namespace DialogSeams {

namespace {

std::function<void()> &silencer()
{
    static std::function<void()> s;
    return s;
}

// The text from the caret to the end of its line.
QString restOfLine(QObject *box)
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(box)) {
        const QTextCursor cursor = edit->textCursor();
        return cursor.block().text().mid(cursor.positionInBlock());
    }
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text().mid(line->cursorPosition());
    return {};
}

// Speaks the line the caret reached when Down is released in the attached box.
class DownReader : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down && !key->isAutoRepeat())
                GlobalDef::Speak(restOfLine(watched), false, 0);
        }
        return false;
    }
};

struct Attachment {
    QPointer<QWidget> box;
    QPointer<QWidget> form;
    DownReader reader;
};

Attachment &attachment()
{
    static Attachment a;
    return a;
}

} // namespace

void Block_SRVoice()
{
    if (GlobalState::instance().ScreenReaderMode)
        return;
    if (silencer())
        silencer()();
}

void setScreenReaderSilencer(std::function<void()> s)
{
    silencer() = std::move(s);
}

void attachTalkingBox(QWidget *box, QWidget *form)
{
    detachTalkingBox();
    if (!box)
        return;
    Attachment &a = attachment();
    a.box = box;
    a.form = form;
    box->installEventFilter(&a.reader);
}

void detachTalkingBox()
{
    Attachment &a = attachment();
    if (a.box)
        a.box->removeEventFilter(&a.reader);
    a.box = nullptr;
    a.form = nullptr;
}

QWidget *attachedTalkingBox()
{
    return attachment().box;
}

} // namespace DialogSeams
