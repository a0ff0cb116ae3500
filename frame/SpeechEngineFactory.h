#pragma once

#include <memory>

class SpeechEngine;

// The speech engine the program speaks with.
std::unique_ptr<SpeechEngine> createSpeechEngine();
