/*
 * Resolves a family name to its regular and bold font files through fontconfig and remembers each
 * answer, misses included. A lookup tries the cache first, starts fontconfig only on a miss, then
 * asks MatchFace for a regular face and, if that succeeds, a bold one. The g_started flag ties
 * lookup and release together, so FcInit and FcFini stay paired over repeated start and stop
 * cycles.
 */
#include "Engine/Platform/Fontconfig/FontconfigFinder.h"

#include "Engine/Base/Log.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace KidGameTavlo::Engine
{
namespace
{
bool SameName(const std::string& a, const char* b)
{
    std::string bs = b;
    return a.size() == bs.size() && std::equal(a.begin(), a.end(), bs.begin(),
                                               [](char x, char y) {
                                                   // tolower is undefined for negative values, which a
                                                   // plain char holding a UTF-8 byte can be.
                                                   return std::tolower(static_cast<unsigned char>(x)) ==
                                                          std::tolower(static_cast<unsigned char>(y));
                                               });
}

struct Match
{
    std::string file;
    std::string family; // the matched family name as fontconfig spells it
    int weight = 0;
};

// fontconfig is started for the lookups that are not cached yet and shut down once they are
// over (ReleaseFontconfig): its configuration and the cache files it maps are needed only
// for answering, and every answer is kept.
bool g_started = false;

std::optional<Match> MatchFace(const std::string& family, int weight)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must run after the request is filled in and before FcFontMatch, which
    // expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<Match> match;
    FcChar8* name = nullptr;
    // A face can carry several family names, so each is tried until one equals the request; if
    // none does, the match stays empty.
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (SameName(family, reinterpret_cast<const char*>(name)))
        {
            FcChar8* file = nullptr;
            int index = 0;
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && index == 0)
            {
                // The strings belong to the found pattern, so they are copied here before it is
                // destroyed.
                match = Match{reinterpret_cast<const char*>(file), reinterpret_cast<const char*>(name), 0};
                FcPatternGetInteger(found, FC_WEIGHT, 0, &match->weight);
            }
            break;
        }
    FcPatternDestroy(found);
    return match;
}
} // namespace

std::optional<SystemFontFiles> FindFontWithFontconfig(const std::string& family)
{
    static std::map<std::string, std::optional<SystemFontFiles>> cache;
    if (auto it = cache.find(family); it != cache.end()) return it->second;
    if (!g_started)
    {
        if (!FcInit())
        {
            LogWarning("Platform", "fontconfig does not start; only the built-in font is available");
            // The failure is cached for this family only; another family tries FcInit again.
            cache[family] = std::nullopt;
            return std::nullopt;
        }
        g_started = true;
        // A caller that never releases it still gets fontconfig's tables freed at the end.
        static bool releaseAtExit = false;
        if (!releaseAtExit) releaseAtExit = std::atexit(ReleaseFontconfig) == 0;
    }
    std::optional<SystemFontFiles> files;
    if (auto regular = MatchFace(family, FC_WEIGHT_REGULAR))
    {
        files = SystemFontFiles{regular->family, regular->file, {}};
        // With only a regular face installed, the bold request can return that same face: weight
        // 80 is below demibold's 180, so boldPath stays empty.
        if (auto bold = MatchFace(family, FC_WEIGHT_BOLD);
            bold && bold->weight >= FC_WEIGHT_DEMIBOLD && bold->file != regular->file)
            files->boldPath = bold->file;
    }
    cache[family] = files;
    return files;
}

void ReleaseFontconfig()
{
    // Makes repeated calls harmless, including the one at exit after an earlier release.
    if (!g_started) return;
    FcFini();
    g_started = false;
}

void InstallFontconfigFinder()
{
    FontLibrary::SetSystemFinder(FindFontWithFontconfig, ReleaseFontconfig);
}
} // namespace KidGameTavlo::Engine
