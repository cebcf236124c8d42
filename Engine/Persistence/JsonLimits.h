// Bounds for JSON read from disk. Saves are a few levels deep; a document nested far deeper
// was not written by this program, and walking it recursively (dumping, copying) could run
// out of stack. The check streams the text once and builds nothing.
//
//   if (!JsonNestingWithin(text)) return std::nullopt; // treated like text that does not parse
#pragma once

#include <string_view>

namespace KidGameTavlo::Engine
{
constexpr int kMaxJsonNesting = 64;

// True when text is one well-formed JSON document whose arrays and objects nest at most
// maxDepth levels.
bool JsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonNesting);
} // namespace KidGameTavlo::Engine
