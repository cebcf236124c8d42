/*
 * Formats nothing itself while a sink is installed: Log hands over the raw level, tag and message,
 * and builds a line for stderr only when the sink slot is empty.
 */
#include "Engine/Base/Log.h"

#include <cstdio>
#include <string>

namespace KidGameTavlo::Engine
{
namespace
{
LogSink& CurrentSink()
{
    // Built on first use, so a static initialiser elsewhere can already log.
    static LogSink sink;
    return sink;
}

void WriteToStderr(LogLevel level, std::string_view tag, std::string_view message)
{
    const char* prefix =
        level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
    std::string line;
    // The 16 spare bytes hold brackets, space, newline and the longest prefix (13 in all).
    line.reserve(tag.size() + message.size() + 16);
    line.append("[").append(tag).append("] ").append(prefix).append(message).append("\n");
    std::fputs(line.c_str(), stderr);
}
} // namespace

void Log(LogLevel level, std::string_view tag, std::string_view message)
{
    LogSink& sink = CurrentSink();
    if (sink)
        sink(level, tag, message);
    else
        WriteToStderr(level, tag, message);
}

LogSink SetLogSink(LogSink sink)
{
    LogSink previous = std::move(CurrentSink());
    // The moved-from sink is unspecified until this assignment.
    CurrentSink() = std::move(sink);
    return previous;
}
} // namespace KidGameTavlo::Engine
