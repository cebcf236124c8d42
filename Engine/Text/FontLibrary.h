// Where fonts come from: operating-system families (through a finder the platform installs,
// fontconfig on the desktop) and the bundled built-in font.
//
//   FindInstalledFamily({"Baloo 2", "Nunito", "Noto Sans"})  -> first family really installed
//   LoadFamily("Noto Sans")                                   -> that family, or nullptr
//   BuiltinFont()                                             -> bundled Noto Sans (+ bold)
//
// Every font loaded here carries the bundled DejaVu Sans as its fallback, so glyphs a face
// lacks (the star "★") still draw. Fonts are cached by family: loading twice is free.
// Without a finder (tests, the headless runtime) no system family is installed, so callers
// take the built-in font; the result never depends on the machine's font set.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Font;

// The files of one installed family, as the system's font lookup reports them.
struct SystemFontFiles
{
    std::string family;      // the family name the lookup actually matched
    std::string regularPath; // the regular face
    std::string boldPath;    // the bold face ("" when the family has none)
};

class FontLibrary
{
public:
    // Answers "is this family installed?": the files when it is, nullopt when the system
    // would substitute another family.
    using SystemFinder = std::function<std::optional<SystemFontFiles>(const std::string& family)>;
    // release (optional) is called when a lookup is over (FindInstalledFamily, LoadFamily):
    // the finder may then let go of what it holds only for answering (fontconfig's tables
    // and the cache files it maps), keeping its answers.
    static void SetSystemFinder(SystemFinder finder, std::function<void()> release = {});
    static bool HasSystemFinder();

    // The first of families that is actually installed; "" when none is.
    static std::string FindInstalledFamily(const std::vector<std::string>& families);
    // The installed family as a font (with the bundled fallback); nullptr when not installed.
    static std::shared_ptr<Font> LoadFamily(const std::string& family);
    // The bundled font (Resources/Fonts/NotoSans-Regular.ttf, -Bold.ttf, DejaVuSans.ttf as
    // fallback). Never null: when the files are missing it logs one line and returns a font
    // without faces, which lays text out with zero size.
    static std::shared_ptr<Font> BuiltinFont();

    // The folder of the bundled font files. Default: $TAVLO_RESOURCES/Fonts, else
    // Resources/Fonts next to the executable; the app sets it from --resources. When a file
    // is missing there, the copy Debian installs (fonts-noto-core, fonts-dejavu-core) is used.
    static void SetBundledFolder(std::string folder);
    static std::string BundledFolder();

    // The whole fallback font, beside the bundled ones: what draws text outside the set the
    // bundled fonts were cut to.
    static constexpr const char* FullFallbackName = "Full/DejaVuSans.ttf";
    // Adds the whole fallback font to the fonts already made, when it arrives after them (a
    // page fetches it after its first screen); their texts lay out again. False when the file
    // is missing or unreadable, or there was no font to add it to.
    static bool AddFullFallback();

    // Drops the cached fonts (tests; a new resource root).
    static void ClearCache();
};
} // namespace KidGameTavlo::Engine
