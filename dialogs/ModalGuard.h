#pragma once

#include <QObject>
#include <QPointer>

class TalkingDialog;

// What Qt's modality did for a talking dialog, which is shown without it so that keys typed for it
// early are not dropped (the keyboard hook sees to keys): while it lives, the program's other windows
// take no mouse input and no close, and one of them that comes to the front gives the front back to
// the dialog. Guards nest; the one made last is the dialog in front.
class ModalGuard : public QObject
{
public:
    explicit ModalGuard(TalkingDialog *dialog);
    ~ModalGuard() override;
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

    // The dialog of the guard made last; none without a guard.
    static TalkingDialog *frontmost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window under the dialog: not the dialog, nothing opened over it, nor a modal box of its own.
    bool isUnder(const QWidget *window) const;

    QPointer<TalkingDialog> m_dialog;
};
