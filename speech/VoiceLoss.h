#pragma once

#include <QString>

// What the user is told when the voice is lost to the sound server and when it is back, so a
// listener knows a silence is the sound server's. The loss goes to standard error and, in
// screen-reader mode, to the screen reader's outputs (the clipboard when nothing else takes it); the
// return to standard error, and by voice before the next text. All the texts are here.
namespace VoiceLoss {

// Any thread (the audio thread): the voice was lost (`back` false) or is back; told on the UI thread.
void post(bool back);
// The notice the next text begins with after a return, in Japanese or in English; empty when none
// is due. Taken once.
QString takeBackNotice(bool japanese);

} // namespace VoiceLoss
