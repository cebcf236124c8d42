// Records log lines for checks and keeps them off stderr while a test runs.
//
//   LogCapture logs;
//   world.Find("Nope");
//   EXPECT_EQ(logs.Count("Find"), 1);
#pragma once

#include "Engine/Base/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Testing
{
class LogCapture
{
public:
    struct Line
    {
        Engine::LogLevel level;
        std::string tag;
        std::string message;
        std::string Text() const { return "[" + tag + "] " + message; }
    };

    // echo: also print each line to stderr (helps when a test fails).
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // Lines whose "[tag] message" text contains the fragment.
    int Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    int WarningsAndErrors() const;
    void Clear() { _lines.clear(); }
    // Every line, one per row (for failure messages).
    std::string Dump() const;

private:
    std::vector<Line> _lines;
    Engine::LogSink _previous;
    bool _echo;
};
} // namespace KidGameTavlo::Testing
