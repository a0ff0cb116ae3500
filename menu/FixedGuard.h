#pragma once

// Holds a busy flag set for as long as it lives: set when made, put back to what it was when it goes,
// so every way out of an operation (early returns included) clears it and an operation run inside
// another leaves the outer one busy.
class FixedGuard
{
public:
    explicit FixedGuard(bool &flag);
    ~FixedGuard();
    FixedGuard(const FixedGuard &) = delete;
    FixedGuard &operator=(const FixedGuard &) = delete;

private:
    bool &m_flag;
    bool m_before;
};
