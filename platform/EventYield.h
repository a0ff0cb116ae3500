#pragma once

// Lets pending key presses, timers and speech events run during a long operation on the UI thread.
void yieldToEvents();

// Some operations are long runs of very small steps (a feed of two hundred short items, each scanned
// for a handful of elements), where running the events after every step costs more than the steps
// themselves. While a YieldBatch lives, yieldToEvents runs the events on its first call and then on
// every kEvery-th call, which still answers keys many times a second.
class YieldBatch
{
public:
    static constexpr int kEvery = 32;

    YieldBatch();
    ~YieldBatch();
    YieldBatch(const YieldBatch &) = delete;
    YieldBatch &operator=(const YieldBatch &) = delete;
};
