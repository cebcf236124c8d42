// Font files mapped read-only (desktop) or read into memory (browser), under the rules the
// engine has for files from outside.
#include "Engine/Text/FontFile.h"

#include "Engine/Base/Log.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace KidGameTavlo::Engine
{
namespace
{
constexpr off_t kMaxFontBytes = off_t{64} << 20; // larger than any real font

// The file opened without blocking (a FIFO in a font's place), when it is a regular file
// (links to one are fine) of a size a font can have; -1 otherwise.
int OpenFontFd(const std::string& path, size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxFontBytes)
    {
        size = static_cast<size_t>(st.st_size);
        return fd;
    }
    ::close(fd);
    return -1;
}

// Up to size bytes from fd (fewer when the file is shorter than it said).
std::vector<uint8_t> ReadAll(int fd, size_t size)
{
    std::vector<uint8_t> bytes(size);
    size_t used = 0;
    while (used < bytes.size())
    {
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}
} // namespace

FontBytes::FontBytes(std::vector<uint8_t> bytes) : _held(std::move(bytes)) {}

FontBytes::FontBytes(FontBytes&& other) noexcept
    : _held(std::move(other._held)), _mapped(std::exchange(other._mapped, nullptr)),
      _mappedSize(std::exchange(other._mappedSize, 0))
{
}

FontBytes& FontBytes::operator=(FontBytes&& other) noexcept
{
    if (this != &other)
    {
        Clear();
        _held = std::move(other._held);
        _mapped = std::exchange(other._mapped, nullptr);
        _mappedSize = std::exchange(other._mappedSize, 0);
    }
    return *this;
}

FontBytes::~FontBytes()
{
    Clear();
}

void FontBytes::Clear()
{
#if !defined(__EMSCRIPTEN__)
    if (_mapped) ::munmap(const_cast<uint8_t*>(_mapped), _mappedSize);
#endif
    _mapped = nullptr;
    _mappedSize = 0;
    std::vector<uint8_t>().swap(_held);
}

FontBytes OpenFontFile(const std::string& path)
{
#if defined(__EMSCRIPTEN__)
    return ReadFileBytes(path);
#else
    size_t size = 0;
    const int fd = OpenFontFd(path, size);
    if (fd < 0) return {};
    FontBytes bytes;
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED)
    {
        bytes._mapped = static_cast<const uint8_t*>(mapping);
        bytes._mappedSize = size;
    }
    else
    {
        LogWarning("Text", "cannot map the font file " + path + " (" + std::strerror(errno) +
                               "); reading it into memory");
        bytes._held = ReadAll(fd, size);
    }
    ::close(fd);
    return bytes;
#endif
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    size_t size = 0;
    const int fd = OpenFontFd(path, size);
    if (fd < 0) return {};
    auto bytes = ReadAll(fd, size);
    ::close(fd);
    return bytes;
}
} // namespace KidGameTavlo::Engine
