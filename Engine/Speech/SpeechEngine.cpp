/*
 * Holds one shared engine in a function-local static: SetCurrent swaps it and hands back the old
 * one, and Current falls back to a silent null engine when the slot is empty.
 */
#include "Engine/Speech/SpeechEngine.h"

namespace KidGameTavlo::Engine
{
namespace
{
std::shared_ptr<ISpeechEngine>& Installed()
{
    static std::shared_ptr<ISpeechEngine> engine;
    return engine;
}
} // namespace

ISpeechEngine& SpeechEngine::Current()
{
    static NullSpeechEngine nullEngine;
    auto& engine = Installed();
    return engine ? *engine : static_cast<ISpeechEngine&>(nullEngine);
}

std::shared_ptr<ISpeechEngine> SpeechEngine::SetCurrent(std::shared_ptr<ISpeechEngine> engine)
{
    auto previous = std::move(Installed());
    Installed() = std::move(engine);
    return previous;
}
} // namespace KidGameTavlo::Engine
