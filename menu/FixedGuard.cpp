/*
 * Sets the borrowed flag when made and restores its earlier value when destroyed.
 */
#include "menu/FixedGuard.h"

FixedGuard::FixedGuard(bool &flag) : m_flag(flag), m_before(flag)
{
    m_flag = true;
}

FixedGuard::~FixedGuard()
{
    m_flag = m_before;
}
