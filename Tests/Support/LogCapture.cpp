/*
 * Stands in as the log sink for as long as the object lives, storing each message as a line that
 * the counting methods then search. The sink holds a pointer to this object, and the destructor
 * puts the earlier sink back, so nested captures must end in reverse order.
 */
#include "Tests/Support/LogCapture.h"

#include <cstdio>

namespace KidGameTavlo::Testing
{
LogCapture::LogCapture(bool echo) : _echo(echo)
{
    _previous = Engine::SetLogSink(
        [this](Engine::LogLevel level, std::string_view tag, std::string_view message)
        {
            _lines.push_back({level, std::string(tag), std::string(message)});
            if (_echo) std::fprintf(stderr, "%s\n", _lines.back().Text().c_str());
        });
}

LogCapture::~LogCapture()
{
    Engine::SetLogSink(std::move(_previous));
}

// Counts lines, not occurrences: a fragment found twice in one line adds one, and an empty
// fragment matches every line.
int LogCapture::Count(std::string_view fragment) const
{
    int n = 0;
    for (auto& line : _lines)
        if (line.Text().find(fragment) != std::string::npos) ++n;
    return n;
}

int LogCapture::WarningsAndErrors() const
{
    int n = 0;
    for (auto& line : _lines)
        if (line.level != Engine::LogLevel::Info) ++n;
    return n;
}

std::string LogCapture::Dump() const
{
    std::string out;
    for (auto& line : _lines)
        out += line.Text() + "\n";
    return out;
}
} // namespace KidGameTavlo::Testing
