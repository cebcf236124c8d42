// Text for the baker's pictures (contact-sheet labels, numbers on menu cards), rasterised
// with stb_truetype from a TrueType file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Image.h"

namespace KidGameTavlo::Baker
{
class Font
{
public:
    // Throws BakeError when the file cannot be read or is not a font.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width in pixels of an ASCII/Latin text at the given pixel height.
    float Measure(const std::string& text, float pixelHeight) const;
    // Draws text with its baseline at y; x is the left edge, or the centre when centred.
    void Draw(Image& img, const std::string& text, float x, float baseline, float pixelHeight, Color color,
              bool centred = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
} // namespace KidGameTavlo::Baker
