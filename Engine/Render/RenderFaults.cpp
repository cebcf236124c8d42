/*
 * Keeps one process-wide fault count that reports raise and acceptances lower; relaxed atomics
 * suffice because the count guards no other data.
 */
#include "Engine/Render/RenderFaults.h"

#include "Engine/Base/Log.h"

#include <atomic>

namespace KidGameTavlo::Engine
{
namespace
{
std::atomic<int> g_faults{0};
}

void ReportRenderFault(std::string_view message)
{
    g_faults.fetch_add(1, std::memory_order_relaxed);
    LogError("Render", message);
}

void AcceptRenderFaults(int count)
{
    g_faults.fetch_sub(count, std::memory_order_relaxed);
}

int RenderFaultCount()
{
    return g_faults.load(std::memory_order_relaxed);
}
} // namespace KidGameTavlo::Engine
