// The bytes of a font file, as the text code reads them. On the desktop a file is mapped
// read-only: only the pages the rasteriser and the checks touch become resident, and those
// are the page cache's, shared with every other program that has the font open. In the
// browser (files come from the network there) and for bytes handed in, they are held in
// memory.
//
//   FontBytes bytes = OpenFontFile(path);       // empty when the file is refused or unreadable
//   CheckFontFace(bytes.Data(), bytes.Size(), layout) before anything else reads them
//
// Either way only a regular file (links to one are fine: system fonts are often links) of at
// most 64 MiB is opened, without blocking on a FIFO in a font's place. A file that cannot be
// mapped is read into memory instead, with one log line. A mapping stays good when the file
// is replaced (installs and package updates write a new file and rename it over the old);
// a font cut short in place while the game runs is not guarded against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class FontBytes
{
public:
    FontBytes() = default;
    // Bytes held in memory (tests, fuzzing, the browser).
    FontBytes(std::vector<uint8_t> bytes);
    FontBytes(FontBytes&& other) noexcept;
    FontBytes& operator=(FontBytes&& other) noexcept;
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;
    ~FontBytes();

    const uint8_t* Data() const { return _mapped ? _mapped : _held.data(); }
    size_t Size() const { return _mapped ? _mappedSize : _held.size(); }
    bool Empty() const { return Size() == 0; }
    // True when the bytes are a read-only mapping of the file.
    bool Mapped() const { return _mapped != nullptr; }
    // Lets the bytes go (unmaps them).
    void Clear();

private:
    friend FontBytes OpenFontFile(const std::string& path);
    std::vector<uint8_t> _held;
    const uint8_t* _mapped = nullptr;
    size_t _mappedSize = 0;
};

// The font file mapped (desktop) or read (browser); empty when it is refused or cannot be read.
FontBytes OpenFontFile(const std::string& path);

// Reads a whole file under the same rules into memory; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
} // namespace KidGameTavlo::Engine
