/*
 * Measures elapsed seconds on the monotonic steady clock, taking construction as zero, so
 * wall-clock changes do not disturb it.
 */
#include "Engine/Scene/Clock.h"

#include <chrono>

namespace KidGameTavlo::Engine
{
namespace
{
double SteadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

SteadyClock::SteadyClock() : _origin(SteadyNow()) {}

double SteadyClock::Now() const
{
    return SteadyNow() - _origin;
}
} // namespace KidGameTavlo::Engine
