#pragma once

class QAudioDevice;
class QAudioFormat;
class QAudioSink;
class QIODevice;

// Every audio sink of the program is made, started and given up here, for two habits of Qt's
// PulseAudio sink (Qt 6.4):
// - A stream that runs dry is drained with the sink's own address for the server's answer, and
//   stopping the sink does not withdraw that request: an answer already on its way is still handed
//   to the sink on PulseAudio's thread, after the sink was stopped, and if it is deleted by then,
//   PulseAudio's thread writes into freed memory and the program crashes. The server answers a
//   connection in order, so once a sink started after another was stopped is playing, no answer is
//   left for the stopped one: until then it is kept.
// - Deleting a sink runs the pending events of the whole program, which inside a destructor reaches
//   objects half torn down: a sink is deleted from the event loop, never inside a caller.
// A sink still kept when the program ends is left to the end of the process. UI thread only.
namespace AudioSinks {

// A sink on `device` with no parent: give it back with retire(), never delete it.
QAudioSink *make(const QAudioDevice &device, const QAudioFormat &format);
// Starts `sink` to be written to: the device to write to, or null when it could not start.
QIODevice *startPush(QAudioSink *sink);
// Starts `sink` reading `source` as it plays; false when it could not start.
bool startPull(QAudioSink *sink, QIODevice *source);
// Stops `sink` at once, cuts it off from every receiver, and deletes it when no call can reach it.
void retire(QAudioSink *sink);

} // namespace AudioSinks
