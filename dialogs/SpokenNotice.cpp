#include "dialogs/SpokenNotice.h"

#include "core/GlobalState.h"
#include "speech/SpeakRoutine.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// A notice is said over whatever was being said, even over a forced text still blocking the rest:
// the user must hear why the program stopped.
void speakOver(const QString &text)
{
    GlobalDef::Stop_Speak();
    GlobalState::instance().m_block_speak = false;
    GlobalDef::Speak(text, true, 0);
}

bool g_shown = false;

} // namespace

bool SpokenNotice::anyShown()
{
    return g_shown;
}

void SpokenNotice::show(QWidget *owner, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    g_shown = true;
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // Said once the box's own loop runs, that is once it is on the screen.
    QTimer::singleShot(0, &box, [text] { speakOver(text); });
    box.exec();

    // Closed: what it was still saying is no longer wanted.
    GlobalDef::Stop_Speak();
    GlobalState::instance().m_block_speak = false;
    QPointer<QWidget> under = owner ? owner->window() : nullptr;
    if (under && under->isVisible()) {
        under->raise();
        under->activateWindow();
    }
}
