#pragma once

#include <QtGlobal>

// The stop of one piece of work over downloaded text on this thread (a page turned into lines, a
// feed read): from the scope's start, Esc (a download stop request) or the end of the program ends
// it. Loops deep inside the work ask WorkStop::heard() where they yield and give up early; the code
// that opened the scope then fails as a stopped download does. Scopes nest: an inner scope is part
// of the work around it, so a stop since the outermost one began stops it too.
class WorkStop
{
public:
    WorkStop();
    ~WorkStop();
    WorkStop(const WorkStop &) = delete;
    WorkStop &operator=(const WorkStop &) = delete;

    // Whether a stop came since the outermost scope began. Cheap: looked up at most once a
    // millisecond.
    bool stopped() const;
    // The same for the innermost scope on this thread; false outside any scope.
    static bool heard();

private:
    quint64 m_generation = 0;
    mutable qint64 m_lastLook = -1;
    mutable bool m_stopped = false;
    WorkStop *m_outer = nullptr;
};
