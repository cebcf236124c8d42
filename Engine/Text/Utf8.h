// UTF-8 decoding for text layout. Malformed bytes (stray continuation bytes, overlong forms,
// surrogates, truncated sequences) decode as U+FFFD one byte at a time, so a bad string
// still lays out and never reads past its end.
#pragma once

#include <string_view>
#include <vector>

namespace KidGameTavlo::Engine
{
constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[i] and advances i past it.
inline char32_t DecodeUtf8(std::string_view s, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80)
    {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0)
    {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    }
    else
    {
        ++i;
        return kReplacementChar;
    }
    if (i + static_cast<size_t>(extra) >= s.size())
    {
        ++i;
        return kReplacementChar;
    }
    for (int k = 1; k <= extra; ++k)
    {
        unsigned char d = byte(i + k);
        if ((d & 0xC0) != 0x80)
        {
            ++i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        ++i;
        return kReplacementChar;
    }
    i += extra + 1;
    return cp;
}

inline std::vector<char32_t> DecodeUtf8(std::string_view s)
{
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        out.push_back(DecodeUtf8(s, i));
    return out;
}
} // namespace KidGameTavlo::Engine
