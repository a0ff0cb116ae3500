/*
 * Moves values between backend scales and turns the shared speed scale into a rate factor; prepare
 * and keysLetGo do nothing here.
 */
#include "speech/VoiceBackend.h"

#include <cmath>

int VoiceBackend::rescale(int value, const Limits &from, const Limits &to)
{
    if (from.max == from.min)
        return to.start;
    const double place = double(value - from.min) / double(from.max - from.min);
    return int(std::lround(double(to.min) + place * double(to.max - to.min)));
}

double VoiceBackend::speedFactor(int speed, double fastest)
{
    const int value = qBound(kSpeedLimits.min, speed, kSpeedLimits.max);
    // Speed 100 gives fastest, 0 gives 1 and -100 gives 1/fastest.
    return std::pow(fastest, double(value) / double(kSpeedLimits.max));
}

void VoiceBackend::prepare(const QList<Job> &) {}

void VoiceBackend::keysLetGo() {}
