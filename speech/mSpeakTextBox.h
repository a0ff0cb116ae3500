#pragma once

#include <QString>

class CImeManager;
class CShosaiYomi;
class QWidget;

// The talking edit box: while a dialog's QLineEdit or QPlainTextEdit has the focus, every key,
// typed character, selection, clipboard action and composition in it is answered aloud. It watches
// the box's events and never takes one away from the box, nor changes its text.
namespace mSpeakTextBox {

// Loads the character readings from `folder` (the current folder when empty), asks fcitx5 for the
// input method's state from now on and closes the input method; false when the readings could not be
// loaded whole.
bool Init_SpeakTextBox(const QString &folder);
// Makes `box` of `form` talk; a box still talking is detached first.
void Attach_SpeakTextBox(QWidget *box, QWidget *form);
void Detach_SpeakTextBox();
// Turns the input method off and ends any composition.
void Close_Ime();
// A composition is under way in the box.
bool IsComposing();
// The box that talks; none while no box talks.
QWidget *attachedBox();

// The module's readings and input-method state, for the program's start-up and for tests.
CShosaiYomi &readings();
CImeManager &imeManager();
// Forgets everything the module remembers, as at program start (for tests).
void resetForTest();

} // namespace mSpeakTextBox
