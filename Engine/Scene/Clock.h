// Where real time comes from: the steady clock in the game, a manual clock in tests.
#pragma once

namespace KidGameTavlo::Engine
{
class IClock
{
public:
    virtual ~IClock() = default;
    // Seconds since some fixed point; never goes backwards.
    virtual double Now() const = 0;
};

class SteadyClock final : public IClock
{
public:
    SteadyClock();
    double Now() const override;

private:
    double _origin;
};

class ManualClock final : public IClock
{
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { _now += seconds > 0 ? seconds : 0; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now = 0;
};
} // namespace KidGameTavlo::Engine
