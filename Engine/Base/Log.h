// Logging for every subsystem. One line per event: "[Tag] message". Tests install a sink to
// read the lines back (see Tests/Support); the default sink writes to stderr.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace KidGameTavlo::Engine
{
enum class LogLevel
{
    Info,
    Warning,
    Error
};

using LogSink = std::function<void(LogLevel level, std::string_view tag, std::string_view message)>;

void Log(LogLevel level, std::string_view tag, std::string_view message);
inline void LogInfo(std::string_view tag, std::string_view message)
{
    Log(LogLevel::Info, tag, message);
}
inline void LogWarning(std::string_view tag, std::string_view message)
{
    Log(LogLevel::Warning, tag, message);
}
inline void LogError(std::string_view tag, std::string_view message)
{
    Log(LogLevel::Error, tag, message);
}

// Replaces the sink; returns the previous one so a scope can restore it. An empty sink
// restores the default (stderr).
LogSink SetLogSink(LogSink sink);
} // namespace KidGameTavlo::Engine
