// Ogg Vorbis in memory, for AudioClip (whole decodes) and AudioStream (decoding ahead).
//
//   OggLayout layout = ScanOggPages(bytes, size);   // pages and checksums, no audio decoded
//   OggDecoder decoder;
//   decoder.Open(bytes, layout.intactBytes, error);  // only the intact pages
//   int n = decoder.Read(frames, 4096);               // interleaved floats
//
// stb_vorbis trusts header fields it should not, so it only ever sees the run of whole pages
// whose checksums hold; a file cut short or damaged keeps the pages before the damage. The
// decoder works inside an arena of its own (grown until the stream's set-up fits), so a
// corrupt header that asks for a gigantic table fails cleanly, and decoding allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct stb_vorbis;

namespace KidGameTavlo::Engine
{
struct OggLayout
{
    size_t intactBytes = 0;   // the run of whole pages with good checksums at the start
    uint64_t lastGranule = 0; // the last of those pages' granule positions (the frame count)
    int channels = 0;         // from the Vorbis identification header (0: none found)
    int rate = 0;
    bool damaged = false; // bytes follow the intact run
};

// Reads the page structure and the identification header; decodes no audio.
OggLayout ScanOggPages(const uint8_t* data, size_t size);

class OggDecoder
{
public:
    OggDecoder() = default;
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Opens the stream in data (which must outlive the decoder). False with the stb_vorbis
    // error code in error.
    bool Open(const uint8_t* data, size_t size, int& error);
    bool IsOpen() const { return _vorbis != nullptr; }
    int Channels() const { return _channels; }
    int Rate() const { return _rate; }

    // Decodes up to frames frames (interleaved, Channels() floats each) into out: the number
    // decoded, 0 at the end of the data, -1 on a decode error (LastError() says which).
    int Read(float* out, int frames);
    // Back to the first frame (exactly what a fresh Open decodes).
    bool Rewind();
    // To frame (0-based); false when the data has no such frame.
    bool Seek(uint64_t frame);
    int LastError() const { return _error; }

    // Frames decoded by every decoder of the process so far (tests and benchmarks).
    static uint64_t FramesDecoded();

private:
    stb_vorbis* _vorbis = nullptr;
    std::unique_ptr<char[]> _arena;
    int _channels = 0;
    int _rate = 0;
    int _error = 0;
};
} // namespace KidGameTavlo::Engine
