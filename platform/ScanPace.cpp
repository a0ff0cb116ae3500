/*
 * A scan counts down from kUnits as it steps, and only at zero asks the budget, or with none lets
 * events run and listens for a stop. Once ended it stays ended. Room held is tallied in m_held, so
 * the destructor gives back whatever was not let go.
 */
#include "platform/ScanPace.h"

#include "platform/EventYield.h"
#include "platform/MatchBudget.h"
#include "platform/WorkStop.h"

ScanPace::ScanPace() : ScanPace(WorkStop::budget()) {}

ScanPace::ScanPace(MatchBudget *budget) : m_budget(budget) {}

ScanPace::~ScanPace()
{
    letGo(m_held);
}

bool ScanPace::check()
{
    if (!m_ended) {
        if (m_budget) {
            m_ended = !m_budget->keepGoing();
        } else {
            yieldToEventsThrottled();
            m_ended = WorkStop::heard();
        }
    }
    // Refilling after each look means step() asks again only after another kUnits. Once ended the
    // count stays at zero, so every later step fails at once.
    m_left = m_ended ? 0 : kUnits;
    return !m_ended;
}

bool ScanPace::copy(QString &out, QStringView piece)
{
    for (qsizetype at = 0; at < piece.size(); at += kCopyBlock) {
        const QStringView block = piece.mid(at, kCopyBlock);
        if (!step(block.size()))
            return false;
        out += block;
    }
    return !m_ended;
}

QString ScanPace::copyOf(QStringView piece)
{
    if (piece.size() <= kCopyBlock)
        return piece.toString();
    QString out;
    out.reserve(piece.size());
    ScanPace pace;
    pace.copy(out, piece);
    return out;
}

bool ScanPace::hold(qsizetype units)
{
    if (m_ended)
        return false;
    if (!m_budget)
        return true;
    if (!m_budget->keep(units)) {
        m_ended = true;
        m_left = 0;
        return false;
    }
    m_held += units;
    return true;
}

bool ScanPace::grow(qsizetype units)
{
    if (m_ended)
        return false;
    if (!m_budget || units <= 0 || m_budget->keep(units))
        return true;
    m_ended = true;
    m_left = 0;
    return false;
}

void ScanPace::letGo(qsizetype units)
{
    // Capped at m_held, so letting go of more than was held never releases room this pace did not
    // take.
    units = qMin(units, m_held);
    if (m_budget && units > 0)
        m_budget->release(units);
    m_held -= units;
}
