// The page's resources that arrive while the game runs (Web/loader.js fetches the "later"
// group of files.json after the first screen's files).
//
// ExpectPageResources() tells Resources which of those files are still on their way, so
// that a clip loaded before its file arrived is a pending clip rather than a miss; as each
// file lands in /Resources the loader calls tavlo_web_resource_arrived, which fills the
// clips waiting for it (Resources::Arrived). Call it before the start-up scene loads.
#pragma once

namespace KidGameTavlo::Engine
{
// Returns how many files are still on their way.
int ExpectPageResources();
} // namespace KidGameTavlo::Engine
