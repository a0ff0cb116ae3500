#pragma once

#include "dialogs/DialogServices.h"
#include "dialogs/OneLineLayout.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class KeyboardHookEvent;
class QEventLoop;

// The base of every talking dialog. A dialog object lives for one opening: its constructor does the
// load steps, the caller's Initialize follows, and exec() shows it modally until it unloads. While it
// is in front the keyboard hook is the dialog's and its key handler sees every key before any
// control; Qt's own Esc and close handling give way to the dialog's rules. Unloading stops the speech,
// takes the hook off and ends any input-method composition, whichever way the dialog closes.
// Keys typed for it before it came to the front reach it, and keys typed while it closes reach the
// window under it (mKeyboardHook).
class TalkingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TalkingDialog(const DialogServices &services, QWidget *parent = nullptr);
    ~TalkingDialog() override;

    // On: the program's one keyboard hook becomes this dialog's; off: the dialog's hook is removed.
    void SetEnable_Hook(bool enable);
    // The event object of the dialog's hook; none while the dialog has none.
    std::shared_ptr<KeyboardHookEvent> mKeyEvent;

    // An input-method composition is pending in one of the dialog's edit boxes.
    bool IsComposing() const { return m_composing; }
    // Ends any composition.
    void Close_Ime();
    // The text viewer over this dialog on its help item (the one titled with the dialog's caption).
    void Show_DlgHelp();

    bool isUnloaded() const { return m_unloaded; }
    // Shows the dialog in front of the program's other windows, which take no input meanwhile, and
    // returns once it has unloaded.
    int exec() override;
    // Every way of closing comes here; the unload steps run once, before the caller's exec() returns.
    void done(int result) override;
    // The talking dialog in front, shown by exec(); none while none is.
    static TalkingDialog *frontmost();

    // Twips per pixel on the dialog's screen, across and down.
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

protected:
    // Caption `n` of the caption table.
    static QString captionText(int n);
    // The hook's key handler; `Cancel` swallows the key. The plain form (the find dialog's): releases
    // are ignored, Esc without a pending composition cancels, F1 opens the help.
    virtual void onKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel);
    // Each time the dialog comes to the front (its first showing and every return to it), and each
    // time another window takes its place.
    virtual void Form_Activate() = 0;
    virtual void Form_Deactivate() {}
    // Esc: the dialog writes its cancel mark and unloads.
    virtual void cancelByEsc() { unload(); }
    // Closed by the close box or the window manager, before the unload.
    virtual void closedByWindow() {}
    // The dialog's own unload steps before and after the common ones.
    virtual void beforeUnload() {}
    virtual bool playsEndSound() const { return false; }
    // A dialog that waits a moment before it closes (its answer given) hands the keys of that
    // moment it has no use for to the window below, which acts on them after it.
    virtual bool passesOn(qint32 /*KeyCode*/) const { return false; }

    void unload() { done(QDialog::Rejected); }
    // Registers an edit box: it talks while it has the focus and its composition is watched.
    void addEditBox(QWidget *box);
    // The caption table's interface font on the dialog and its controls.
    void applyInterfaceFont();
    // The user's font (setting 44, size setting 21) and colours on an edit box.
    void applyUserFont(QWidget *box);
    // Lays out a one-line dialog (`box` with `button` beside it) for the user's font size.
    void Arrange_Controls(QWidget *box, QWidget *button, const OneLineLayout::Design &design);
    // Speaks unforced, as a plain line.
    static void speak(const QString &text);
    const DialogServices &services() const { return m_services; }

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hookKey(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel);
    void detachOwnBox();

    DialogServices m_services;
    QList<QPointer<QWidget>> m_boxes;
    bool m_composing = false;
    bool m_unloaded = false;
    bool m_helpAsked = false;
    // The window under it handed the keyboard to it (it was opened between Open_Dlg and Close_Dlg).
    bool m_handedOver = false;
    QEventLoop *m_loop = nullptr;
};
