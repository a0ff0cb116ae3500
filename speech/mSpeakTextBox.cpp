#include "speech/mSpeakTextBox.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/VirtualKey.h"
#include "speech/CImeManager.h"
#include "speech/CShosaiYomi.h"
#include "speech/CTextBoxInfo.h"
#include "speech/Fcitx5Control.h"
#include "speech/SpeakRoutine.h"
#include "speech/TextBoxTalk.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextCharFormat>

#include <cmath>

namespace mSpeakTextBox {

namespace {

QString toCrLf(QString text)
{
    return text.replace(QLatin1Char('\n'), TextBoxView::LineBreak);
}

TextBoxTalk::Services services()
{
    TextBoxTalk::Services s;
    s.setting = [](int i) { return CSettings::instance().Get_(i); };
    s.store = [](int i, const QString &v) { return CSettings::instance().Set_(i, v, false); };
    s.yomi = &readings();
    s.clipboardText = [] {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? toCrLf(clipboard->text()) : QString();
    };
    return s;
}

// A one-line box takes its caret's width from its style: this one gives the talking box's.
class WideCaretStyle : public QProxyStyle
{
public:
    explicit WideCaretStyle(QStyle *base) : QProxyStyle(base) {}
    int caretWidth = 1;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return caretWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Shows the box to the logic with CR LF line breaks and maps positions both ways.
class BoxAdapter : public QObject
{
public:
    QPointer<QWidget> box;
    QPointer<QWidget> form;
    int oldCursorWidth = -1;
    // The style a one-line box had of its own before it got the wide caret (none: the program's).
    QPointer<QStyle> oldStyle;
    bool styled = false;

    TextBoxView view()
    {
        TextBoxView v;
        if (auto *line = qobject_cast<QLineEdit *>(box.data())) {
            v.text = line->text();
            v.selStart = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            v.selLength = line->hasSelectedText() ? qint32(line->selectedText().size()) : 0;
            v.locked = line->isReadOnly();
        } else if (auto *edit = qobject_cast<QPlainTextEdit *>(box.data())) {
            QTextDocument *doc = edit->document();
            if (m_doc != doc || m_revision != doc->revision()) {
                m_doc = doc;
                m_revision = doc->revision();
                m_text = toCrLf(doc->toPlainText());
            }
            const QTextCursor c = edit->textCursor();
            const qint32 start = toView(doc, c.selectionStart());
            const qint32 end = toView(doc, c.selectionEnd());
            v.text = m_text;
            v.selStart = start;
            v.selLength = end - start;
            v.locked = edit->isReadOnly();
            v.multiLine = true;
        }
        return v;
    }

    void select(const TextBoxView &v, qint32 start, qint32 length)
    {
        start = qBound(0, start, qint32(v.text.size()));
        length = qBound(0, length, qint32(v.text.size()) - start);
        if (auto *line = qobject_cast<QLineEdit *>(box.data())) {
            line->setSelection(start, length);
        } else if (auto *edit = qobject_cast<QPlainTextEdit *>(box.data())) {
            QTextCursor c = edit->textCursor();
            c.setPosition(fromView(v.text, start));
            c.setPosition(fromView(v.text, start + length), QTextCursor::KeepAnchor);
            edit->setTextCursor(c);
        }
    }

    QFont font() const { return box ? box->font() : QFont(); }

private:
    // A position of the document in the CR LF text: one more for every line break before it.
    static qint32 toView(QTextDocument *doc, int pos) { return pos + doc->findBlock(pos).blockNumber(); }
    static int fromView(const QString &text, qint32 pos)
    {
        pos = qBound(0, pos, qint32(text.size()));
        return pos - int(QStringView(text).left(pos).count(TextBoxView::LineBreak));
    }

    QTextDocument *m_doc = nullptr;
    int m_revision = -1;
    QString m_text;
};

class SpeakTextBoxProc : public QObject
{
public:
    SpeakTextBoxProc() : talk(services()) {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    void onKey(QKeyEvent *key, bool down);
    void onComposition(QInputMethodEvent *event);
    void say(const TextBoxAnswer &answer, const TextBoxView &view);
    void onOpenState(bool open);

    TextBoxTalk talk;
    BoxAdapter adapter;
    CTextBoxInfo info;
    CImeManager ime;
    // Whether the box was given the input method's state when it was attached.
    bool stateKnown = false;
    std::unique_ptr<WideCaretStyle> caretStyle;
};

struct Module {
    CShosaiYomi yomi;
    std::unique_ptr<SpeakTextBoxProc> proc;

    SpeakTextBoxProc &p()
    {
        if (!proc)
            proc = std::make_unique<SpeakTextBoxProc>();
        return *proc;
    }
};

Module &module()
{
    static Module m;
    return m;
}

// The input method's on/off word is said unless the event itself has something to say.
TextBoxAnswer merged(const TextBoxAnswer &state, TextBoxAnswer answer)
{
    if (answer.message.isEmpty()) {
        answer.message = state.message;
        answer.kind = state.kind;
    }
    answer.stop = answer.stop || state.stop;
    return answer;
}

TextBoxTalk::Keys keysOf(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers m = key->modifiers();
    return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)};
}

bool SpeakTextBoxProc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != adapter.box.data())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        onKey(static_cast<QKeyEvent *>(event), true);
        break;
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            onKey(static_cast<QKeyEvent *>(event), false);
        break;
    case QEvent::InputMethod:
        onComposition(static_cast<QInputMethodEvent *>(event));
        break;
    default:
        break;
    }
    return false; // every event goes on to the box
}

void SpeakTextBoxProc::onKey(QKeyEvent *key, bool down)
{
    ime.Initialize();
    TextBoxView view = adapter.view();
    info.setView(&view);
    TextBoxAnswer state;
    talk.imeState(ime.openState(), state);
    const qint32 vk = VirtualKey::fromQt(key->key(), key->modifiers(), key->nativeScanCode()).code;
    const TextBoxTalk::Keys keys = keysOf(key);
    if (down) {
        say(merged(state, talk.keyDown(view, vk, keys, info)), view);
        // The character the key types, as the box is about to take it. With Ctrl or Alt held a key
        // types nothing the user hears as a character (Ctrl+7 is a reading, not a "7").
        const QString text = key->text();
        const bool oneCharacter =
            text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate());
        if (oneCharacter && !keys.ctrl && !keys.alt) {
            const char16_t code = text.at(0).unicode();
            // Return types no line break into a one-line box (it is the dialog's OK), so it is not
            // echoed there.
            const bool lineBreak = code == 13 && qobject_cast<QPlainTextEdit *>(adapter.box.data());
            if (lineBreak || (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)))
                say(talk.character(view, text), view);
        }
    } else {
        say(merged(state, talk.keyUp(view, vk, keys, ime.hasComposition(), info)), view);
    }
    info.setView(nullptr);
    ime.End_();
}

void SpeakTextBoxProc::onComposition(QInputMethodEvent *event)
{
    ime.Initialize();
    CImeManager::Event e;
    e.preedit = event->preeditString();
    e.commit = event->commitString();
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            e.cursor = a.start;
        } else if (a.type == QInputMethodEvent::TextFormat && a.length > 0) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            // The clause being converted is the one drawn highlighted.
            const bool target = format.background().style() != Qt::NoBrush;
            e.segments.append({qint32(a.start), qint32(a.length), target});
        }
    }
    const TextBoxView view = adapter.view();
    TextBoxAnswer state;
    talk.imeState(ime.openState(), state);
    const CImeManager::Flags flags = ime.feed(e);
    if (flags.result || flags.composition || flags.cleared)
        state = merged(state, talk.composition(view, ime, flags.result, flags.composition));
    say(state, view);
    ime.End_();
}

void SpeakTextBoxProc::onOpenState(bool open)
{
    if (!adapter.box)
        return;
    TextBoxAnswer state;
    talk.imeState(open, state);
    // The state the box came up with is not news: only a change after it is said.
    if (!stateKnown) {
        stateKnown = true;
        return;
    }
    say(state, adapter.view());
}

void SpeakTextBoxProc::say(const TextBoxAnswer &answer, const TextBoxView &view)
{
    if (answer.setSelection)
        adapter.select(view, answer.selStart, answer.selLength);
    if (answer.clipboard) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString(*answer.clipboard).replace(TextBoxView::LineBreak, QStringLiteral("\n")));
    }
    if (answer.stop)
        GlobalDef::Stop_Speak();
    if (!answer.message.isEmpty())
        GlobalDef::Speak(TextBoxTalk::finish(answer.message, GlobalState::instance().ProTalkerEngine), false,
                         answer.kind);
}

} // namespace

CShosaiYomi &readings()
{
    return module().yomi;
}

CImeManager &imeManager()
{
    return module().p().ime;
}

bool Init_SpeakTextBox(const QString &folder)
{
    const bool loaded = module().yomi.InitInstance(folder);
    CImeManager::setOpenControl(Fcitx5Control::state, Fcitx5Control::setOpen);
    // fcitx5 is never waited for: its answers come later and are said as they come.
    Fcitx5Control::setListener([](bool open) {
        if (module().proc)
            module().proc->onOpenState(open);
    });
    Close_Ime();
    return loaded;
}

void Attach_SpeakTextBox(QWidget *box, QWidget *form)
{
    Detach_SpeakTextBox();
    if (!box)
        return;
    SpeakTextBoxProc &p = module().p();
    p.adapter.box = box;
    p.adapter.form = form;
    // Qt ends a composition when the focus moves, so none carries over into this box.
    p.ime.clearComposition();
    const std::optional<bool> open = p.ime.openState();
    p.talk.attached(open);
    p.stateKnown = open.has_value();
    p.info.Initialize(box->font());
    // A wide caret, a third of the line height (a half to the even neighbour), is easier to find.
    const int caretWidth = qMax(1, int(std::nearbyint(p.info.Get_TextHeight() / 3.0)));
    if (auto *edit = qobject_cast<QPlainTextEdit *>(box)) {
        p.adapter.oldCursorWidth = edit->cursorWidth();
        edit->setCursorWidth(caretWidth);
    } else if (qobject_cast<QLineEdit *>(box) && QApplication::style()) {
        if (!p.caretStyle)
            p.caretStyle = std::make_unique<WideCaretStyle>(QStyleFactory::create(QApplication::style()->name()));
        p.caretStyle->caretWidth = caretWidth;
        p.adapter.oldStyle = box->testAttribute(Qt::WA_SetStyle) ? box->style() : nullptr;
        p.adapter.styled = true;
        box->setStyle(p.caretStyle.get());
    }
    box->installEventFilter(&p);
}

void Detach_SpeakTextBox()
{
    if (!module().proc)
        return;
    SpeakTextBoxProc &p = *module().proc;
    if (p.adapter.box) {
        p.adapter.box->removeEventFilter(&p);
        if (auto *edit = qobject_cast<QPlainTextEdit *>(p.adapter.box.data()); edit && p.adapter.oldCursorWidth >= 0)
            edit->setCursorWidth(p.adapter.oldCursorWidth);
        if (p.adapter.styled)
            p.adapter.box->setStyle(p.adapter.oldStyle.data());
    }
    p.adapter.oldCursorWidth = -1;
    p.adapter.oldStyle = nullptr;
    p.adapter.styled = false;
    p.adapter.box = nullptr;
    p.adapter.form = nullptr;
}

void Close_Ime()
{
    SpeakTextBoxProc &p = module().p();
    p.ime.Set_OpenClose(false);
    p.ime.clearComposition();
    if (QGuiApplication::instance() && QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->reset();
}

bool IsComposing()
{
    return module().proc && module().proc->ime.hasComposition();
}

QWidget *attachedBox()
{
    return module().proc ? module().proc->adapter.box.data() : nullptr;
}

void resetForTest()
{
    Detach_SpeakTextBox();
    module().proc.reset();
}

} // namespace mSpeakTextBox
