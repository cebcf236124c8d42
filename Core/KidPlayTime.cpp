/*
 * Counts the seconds played on the current local day and works out what is left of a daily limit.
 * Load takes over a saved record only if its day is today. After that, the methods that use the
 * count call Roll first, which zeroes it once the date has changed. Add only marks the record
 * dirty; Save or GrantExtra writes it out.
 */
#include "Core/KidPlayTime.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/JsonLimits.h"
#include "Engine/Persistence/MirroredText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace KidGameTavlo::Core
{
namespace
{
constexpr const char* kTag = "PlayTime";

KidPlayTime::WallClock& Clock()
{
    static KidPlayTime::WallClock clock;
    return clock;
}

Engine::MirroredText Copies()
{
    return {KidPlayTime::PrefsKey, KidPlayTime::FileName, kTag};
}

struct Record
{
    std::string day;
    double seconds = 0;
    int extraMinutes = 0;
};

// Day and seconds are required; extraMinutes may be missing and then stays 0. A count or grant
// above a day is cut to 24 hours, not refused.
std::optional<Record> Parse(std::string_view text)
{
    if (!Engine::JsonNestingWithin(text)) return std::nullopt;
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    Record r;
    const auto day = root.find("day");
    const auto seconds = root.find("seconds");
    if (day == root.end() || !day->is_string() || seconds == root.end() || !seconds->is_number())
        return std::nullopt;
    r.day = day->get<std::string>();
    r.seconds = seconds->get<double>();
    if (!std::isfinite(r.seconds) || r.seconds < 0) return std::nullopt;
    r.seconds = std::min(r.seconds, 24.0 * 3600);
    if (auto extra = root.find("extraMinutes"); extra != root.end())
    {
        if (!extra->is_number_integer()) return std::nullopt;
        r.extraMinutes = static_cast<int>(std::clamp<int64_t>(extra->get<int64_t>(), 0, 24 * 60));
    }
    return r;
}
} // namespace

void KidPlayTime::SetWallClock(WallClock clock)
{
    Clock() = std::move(clock);
}

std::time_t KidPlayTime::WallNow()
{
    return Clock() ? Clock()() : std::time(nullptr);
}

std::string KidPlayTime::LocalDay(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

void KidPlayTime::Load()
{
    _day = LocalDay(WallNow());
    _seconds = 0;
    _extraMinutes = 0;
    _dirty = false;
    std::optional<Record> record;
    const auto loaded = Copies().Load(
        [&](std::string_view text)
        {
            record = Parse(text);
            return record.has_value();
        });
    if (!record)
    {
        // With nothing saved yet, no copy is rejected and the start from 0 stays quiet.
        if (loaded.rejected > 0) Engine::LogWarning(kTag, "saved play time is damaged; today starts at 0");
        return;
    }
    if (record->day != _day) return; // another day: a fresh count
    _seconds = record->seconds;
    _extraMinutes = record->extraMinutes;
}

// Any other date resets the count, also an earlier one after the clock is set back. The dirty mark
// makes the next Save replace the old day's record even if nothing was played since.
void KidPlayTime::Roll()
{
    const std::string today = LocalDay(WallNow());
    if (today == _day) return;
    _day = today;
    _seconds = 0;
    _extraMinutes = 0;
    _dirty = true;
}

void KidPlayTime::Add(double seconds)
{
    Roll();
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) return;
    _seconds = std::min(_seconds + seconds, 24.0 * 3600);
    _dirty = true;
}

void KidPlayTime::Save()
{
    Roll();
    if (!_dirty) return;
    _dirty = false;
    nlohmann::ordered_json root;
    root["day"] = _day;
    // Only the written value is rounded, to tenths: 1234.56 is saved as 1234.6.
    root["seconds"] = std::round(_seconds * 10) / 10;
    root["extraMinutes"] = _extraMinutes;
    Copies().Save(root.dump(2));
}

double KidPlayTime::TodaySeconds()
{
    Roll();
    return _seconds;
}

int KidPlayTime::ExtraMinutes()
{
    Roll();
    return _extraMinutes;
}

void KidPlayTime::GrantExtra(int minutes)
{
    Roll();
    _extraMinutes = std::clamp(_extraMinutes + minutes, 0, 24 * 60);
    _dirty = true;
    Save();
}

double KidPlayTime::SecondsLeft(int dailyMinutes)
{
    if (dailyMinutes <= 0) return 1e9;
    Roll();
    // With a limit of 60, 15 extra minutes and 1234 s played: 75 * 60 - 1234 = 3266 s left.
    return std::max(0.0, (dailyMinutes + _extraMinutes) * 60.0 - _seconds);
}

bool KidPlayTime::Reached(int dailyMinutes)
{
    return dailyMinutes > 0 && SecondsLeft(dailyMinutes) <= 0;
}
} // namespace KidGameTavlo::Core
