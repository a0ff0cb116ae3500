#pragma once

#include <QString>

// What the user is told when the voice is lost (to the sound server, or to speech-dispatcher) and
// when it is back, so a listener knows a silence is the sound server's or the daemon's. The loss
// goes to standard error and, in screen-reader mode, to the screen reader's outputs (the clipboard
// when nothing else takes it); the return to standard error, and by voice before the next text on
// that path. All the texts are here.
namespace VoiceLoss {

enum class Path { SoundServer, SpeechDispatcher };

// Any thread: the voice was lost on `path` (`back` false) or is back; told on the UI thread. A loss
// whose words the screen reader was given already, with the text they concern, is told on standard
// error alone.
void post(Path path, bool back, bool screenReaderTold = false);
// The words a screen reader is given for a loss on `path`.
QString lostNotice(Path path);
// The notice the next text on `path` begins with after a return, in Japanese or in English; empty
// when none is due. Taken once.
QString takeBackNotice(Path path, bool japanese);

} // namespace VoiceLoss
