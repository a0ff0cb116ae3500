#pragma once

#include <vector>

// A listener who skims a long list, as screen-reader users do: the whole program with its own
// default voice on a private null sink, a feed of 200 headlines, each run a fresh start (first
// visits), the program held to a few processors. Every key counts only when the text of the item it
// reached starts to sound (found in the recording by the samples of the chunk made for it).
namespace SkimListening {

struct Figures {
    std::vector<double> ms; // key to the first sound of its item's text, for the keys heard at all
    int keys = 0;
    int heardBeforeNextKey = 0;
};

// Down every `paceMs` through `keys` new headlines.
bool paced(int paceMs, int keys, int cpus, Figures &figures);
// Down repeated every `repeatMs` for `keys` keys, then let go: the item reached, from the last key.
// `soundMsDuring` gets the milliseconds of sound heard while the keys came.
bool keyRepeat(int repeatMs, int keys, int cpus, Figures &figures, double &soundMsDuring);
// Down through `keys` new headlines, each heard to its end before the next.
bool waiting(int keys, int cpus, Figures &figures);

} // namespace SkimListening
