// How long the child has played today, for the parents' daily limit. Kept like the settings
// (Engine/Persistence/MirroredText.h): the preference key "KidGameTavlo_PlayTime_v1" and the
// file "kid_game_tavlo_playtime.json" of the data folder, so the day's count survives a
// restart. Its own small record, so that neither the progress nor the settings file carries
// anything but its own members:
//
//   { "day": "2027-01-04", "seconds": 1234, "extraMinutes": 15 }
//
// "day" is the local calendar date of the wall clock; a record of another day (or one that
// does not parse, logged once) counts as a fresh day: the count starts at 0 at local midnight.
// "extraMinutes" is what a parent granted today on top of the limit (the rest screen's
// "15 more minutes"); it goes with the day. The wall clock can be replaced (tests).
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace KidGameTavlo::Core
{
class KidPlayTime
{
public:
    static constexpr const char* PrefsKey = "KidGameTavlo_PlayTime_v1";
    static constexpr const char* FileName = "kid_game_tavlo_playtime.json";

    using WallClock = std::function<std::time_t()>;
    // Null restores the system clock.
    static void SetWallClock(WallClock clock);
    static std::time_t WallNow();
    // "YYYY-MM-DD" of t in local time.
    static std::string LocalDay(std::time_t t);

    void Load();
    // Adds seconds of play to today (a new local day starts again from 0). Not saved yet.
    void Add(double seconds);
    // Writes the record when it changed since the last save.
    void Save();

    double TodaySeconds();
    int ExtraMinutes();
    // Grants minutes on top of today's limit, and saves.
    void GrantExtra(int minutes);
    // Today's allowance is used up (never with dailyMinutes 0).
    bool Reached(int dailyMinutes);
    // Seconds left of today's allowance (0 when reached; a large number without a limit).
    double SecondsLeft(int dailyMinutes);
    const std::string& Day() const { return _day; }

private:
    void Roll();
    std::string _day;
    double _seconds = 0;
    int _extraMinutes = 0;
    bool _dirty = false;
};
} // namespace KidGameTavlo::Core
