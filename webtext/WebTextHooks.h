#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// What the article code needs from the program around it: the user's settings, a beep, the
// state of the Ctrl key, a way to show a message and a voice. The web-text library is also linked into the plug-ins and
// must not depend on the frame, so the frame installs these at start-up; tests install their own.
namespace WebTextHooks
{

// The value of setting `index` (1 to 60), as the settings store answers it.
using SettingReader = std::function<QString(int index)>;
using Beeper = std::function<void()>;
// True while Ctrl is down, as the user-interface thread last read it.
using CtrlState = std::function<bool()>;
// Shows a message to the user and returns when it has been dismissed: the program opens a message
// box with an OK button under its title, a plug-in hands it to the host's message callback.
using MessageShower = std::function<void(const QString &text)>;
// Speaks `text` as a line of kind `kind`; a forced text is not cut off by later ones.
using Speaker = std::function<void(const QString &text, bool force, qint16 kind)>;

void setSettingReader(SettingReader reader);
void setBeeper(Beeper beeper);
void setCtrlState(CtrlState state);
void setMessageShower(MessageShower shower);
void setSpeaker(Speaker speaker);

// With nothing installed: every setting is "" (as the store answers before it is loaded), the beep
// is silent, Ctrl is up, messages go to the log and nothing is spoken.
QString setting(int index);
void beep();
bool isCtrlDown();
void showMessage(const QString &text);
void speak(const QString &text, bool force, qint16 kind);

// Removes everything installed.
void reset();

} // namespace WebTextHooks
