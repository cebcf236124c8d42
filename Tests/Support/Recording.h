// Call records kept by test doubles (behaviours, event handlers) as lists of words.
//
//   g_calls.push_back("A.Awake");
//   EXPECT_EQ(TakeJoined(g_calls), "A.Awake A.Start"); // and the record starts afresh
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::Testing
{
// The entries joined by single spaces; the record is emptied for the next step of the test.
inline std::string TakeJoined(std::vector<std::string>& record)
{
    std::string s;
    for (const auto& entry : record)
        s += (s.empty() ? "" : " ") + entry;
    record.clear();
    return s;
}
} // namespace KidGameTavlo::Testing
