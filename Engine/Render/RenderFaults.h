// Faults a renderer back end found in its own calls (a GL error after a pass, in the builds that
// check for them). Each is logged once as it is found and counted, so that a test can fail on any:
// the test suites read the count before and after every test.
#pragma once

#include <string_view>

namespace KidGameTavlo::Engine
{
// Logs "[Render] message" as an error and counts it.
void ReportRenderFault(std::string_view message);
// Every fault reported since the program started, less those accepted.
int RenderFaultCount();
// For a test that provokes faults on purpose: takes count of them off RenderFaultCount.
void AcceptRenderFaults(int count);
} // namespace KidGameTavlo::Engine
