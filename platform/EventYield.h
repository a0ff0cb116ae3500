#pragma once

// Lets pending key presses, timers and speech events run during a long operation on the UI thread.
void yieldToEvents();

// The same for loops that yield after every small step (text conversion, line building, feed
// items): runs the events only when the last run through here was at least a few milliseconds ago,
// so that thousands of steps cost no more than a handful of event-loop passes. Keys and timers
// still get a turn well within a frame.
void yieldToEventsThrottled();

// While one lives, every yieldToEvents is throttled the same way: for code that yields through
// shared helpers it cannot change.
class YieldBatch
{
public:
    YieldBatch();
    ~YieldBatch();
    YieldBatch(const YieldBatch &) = delete;
    YieldBatch &operator=(const YieldBatch &) = delete;
};
