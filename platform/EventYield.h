#pragma once

// Lets pending key presses, timers and speech events run during a long operation on the UI thread.
void yieldToEvents();
