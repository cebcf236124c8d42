// The page's resources that arrive while the game runs (Web/loader.js fetches the files of
// files.json's "first" group before main runs; the sprite atlases and the recorded sounds
// come when the game asks for them).
//
// Start-up, in this order:
//   ExpectPageResources()          tells Resources which files are still on their way (an
//                                  atlas with its size), so that a sprite of an atlas not here
//                                  yet is a placeholder and a clip a pending clip rather than
//                                  misses; each file read into memory is then removed from the
//                                  page's in-memory file system, which would hold it twice
//   FetchPageResourcesNow(files)   fetches the files the first screen draws from; done runs
//                                  once they are in /Resources (or failed), in a later turn
//                                  of the browser's event loop
//   FetchRemainingPageResources()  once the first screen is drawn: everything still missing.
//                                  As each file lands the loader calls
//                                  tavlo_web_resource_arrived, which fills the sprites and
//                                  clips waiting for it (Resources::Arrived)
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
// Returns how many files are still on their way.
int ExpectPageResources();
// files relative to the resource root ("Sprites/atlas_0.png"); done is a plain function
// (the page calls it back from JavaScript).
void FetchPageResourcesNow(const std::vector<std::string>& files, void (*done)());
void FetchRemainingPageResources();
// Removes files under the resource root that were read into memory and are never read again
// (the bundled fonts once the font library holds them).
void ForgetPageFile(const std::string& fullPath);
} // namespace KidGameTavlo::Engine
