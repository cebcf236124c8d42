// Where the baked resources are when neither --resources nor TAVLO_RESOURCES names them:
//
//   <folder of the binary>/Resources                  the build tree, or a copy kept together
//   <folder of the binary>/../share/tavlo/Resources   installed under a prefix (bin/tavlo)
//
// The first that holds the asset table (KidAssetLibrary.json) wins; with neither, the first
// (the resources then log what they miss and the game draws plain shapes).
#pragma once

#include <string>

namespace KidGameTavlo::App
{
std::string FindResourceFolder(const std::string& binaryFolder);
// The folder of the running binary (/proc/self/exe), "." when it cannot be read.
std::string BinaryFolder();
} // namespace KidGameTavlo::App
