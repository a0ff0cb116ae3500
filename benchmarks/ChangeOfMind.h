#pragma once

#include <vector>

// A user who presses Enter on a category and Esc a moment later, listened to: the whole program
// with its own default voice on a private null sink, a fresh start each round. One category's list
// pattern backtracks at every place of its page (the page's whole budget to read), the other's server
// takes a second to answer. Each Esc is timed from the key to the first sound after it.
namespace ChangeOfMind {

struct Figures {
    std::vector<double> slowList;   // Esc 100 ms after Enter on the list that takes its whole budget
    std::vector<double> slowServer; // Esc 200 ms after Enter on the list whose server is slow
};

bool measure(int rounds, Figures &figures);

} // namespace ChangeOfMind
