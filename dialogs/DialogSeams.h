#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

// The points where the dialogs meet services of the program around them: the silencing of the
// user's screen readers, the end of the program, and the talking edit box. Each is one function, so
// the service plugs in here alone.
namespace DialogSeams {

// Keeps the detected screen readers quiet; nothing in screen-reader mode. Every dialog calls it when
// it comes to the front, and the main window calls it while the program speaks.
void Block_SRVoice();
// What Block_SRVoice runs; none (the default) silences nothing.
void setScreenReaderSilencer(std::function<void()> silencer);

// Ctrl+Shift+Q in a dialog or a message box: the program ends at once, as from the main window.
void endProgramAtOnce();
// What endProgramAtOnce runs; none (the default) ends nothing. Once one is set, Ctrl+Shift+Q pressed in
// any window of the program that no keyboard hook takes the keys of (the welcome box, a message box,
// a window in the moment between two hooks) runs it too.
void setProgramEnder(std::function<void()> ender);
// Whether a key-down is Ctrl+Shift+Q, the end without a farewell.
bool isEndAtOnceKey(qint32 KeyCode, bool Alt);

// Makes `box`, an edit box of `form`, talk while it has the focus; one box at a time, so a box still
// attached is detached first.
void attachTalkingBox(QWidget *box, QWidget *form);
// Detaches the attached box, if any.
void detachTalkingBox();
// The attached box; none while no box talks.
QWidget *attachedTalkingBox();

} // namespace DialogSeams
