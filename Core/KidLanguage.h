// The two languages of the game and the text pair every visible text is held in.
//
// KidLanguage is stored as a plain 32-bit number (the progress store keeps whatever number it
// read); only English (1) is special: every other number reads as Vietnamese, the default.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace KidGameTavlo::Core
{
enum class KidLanguage : int32_t
{
    Vietnamese = 0,
    English = 1,
};

// A Vietnamese and English text pair, Vietnamese first. A value record: copied, never shared.
struct KidBilingual
{
    std::string vi;
    std::string en;

    KidBilingual() = default;
    KidBilingual(std::string vietnamese, std::string english)
        : vi(std::move(vietnamese)), en(std::move(english))
    {
    }

    // The text in lang (English for 1, Vietnamese for any other number); when that one is
    // empty, the other one (which may be empty too). Texts are never combined.
    std::string Get(KidLanguage lang) const
    {
        const std::string& chosen = lang == KidLanguage::English ? en : vi;
        const std::string& other = lang == KidLanguage::English ? vi : en;
        return chosen.empty() ? other : chosen;
    }

    bool operator==(const KidBilingual&) const = default;
};
} // namespace KidGameTavlo::Core
