/*
 * Turns each atlas PNG of a folder into an ETC2 file beside it and measures what the compression
 * costs. WriteAtlasEtc2s encodes in small batches of threads, then writes the files one after
 * another on the calling thread. Encode does the work for one atlas: load, premultiply, compress,
 * decode again and compare. Errors in a thread are carried back as text and thrown again after the
 * encoding.
 */
#include "AtlasEtc2.h"

#include "AtlasWebp.h"
#include "Image.h"

#include "Engine/Render/Etc2.h"

#include <stb_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace KidGameTavlo::Baker
{
namespace fs = std::filesystem;
using Engine::Etc2Effort;

// Adding 127 rounds to the nearest step: 200 at alpha 127 gives 25527 / 255 = 100, where plain
// division would give 99. Alpha 255 leaves a colour unchanged and alpha 0 makes it black. Running
// it twice on the same pixels would darken them.
void PremultiplyRgba(std::vector<unsigned char>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        const unsigned a = rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<unsigned char>((rgba[i + c] * a + 127) / 255);
    }
}

namespace
{
double SecondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

Etc2AtlasStats Encode(const std::string& png, std::vector<uint8_t>& out)
{
    Etc2AtlasStats st;
    st.file = fs::path(png).filename().string();
    int w = 0, h = 0, n = 0;
    // The 4 makes stb return RGBA whatever the file holds; n only receives the file's own channel
    // count.
    stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!pixels) throw BakeError("cannot read the atlas " + png + " to make its ETC2 copy");
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<unsigned char> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    PremultiplyRgba(rgba);
    st.width = w;
    st.height = h;
    st.pngBytes = fs::file_size(png);
    // This encode is run for its time alone and its result dropped; the file gets the thorough
    // one.
    auto t = std::chrono::steady_clock::now();
    (void)Engine::EncodeEtc2Rgba(rgba.data(), w, h, Etc2Effort::Fast);
    st.fastSeconds = SecondsSince(t);
    t = std::chrono::steady_clock::now();
    const std::vector<uint8_t> blocks = Engine::EncodeEtc2Rgba(rgba.data(), w, h, Etc2Effort::Thorough);
    st.thoroughSeconds = SecondsSince(t);
    // Decoded again and compared with the premultiplied pixels, so the figures show the loss from
    // compression and not from premultiplying. Alpha counts like the colours.
    const std::vector<uint8_t> back = Engine::DecodeEtc2Rgba(blocks.data(), blocks.size(), w, h);
    double sum = 0, squares = 0;
    for (size_t i = 0; i < back.size(); ++i)
    {
        const int d = std::abs(static_cast<int>(back[i]) - static_cast<int>(rgba[i]));
        sum += d;
        squares += static_cast<double>(d) * d;
        st.maxDifference = std::max(st.maxDifference, d);
    }
    st.meanDifference = sum / static_cast<double>(back.size());
    const double mse = squares / static_cast<double>(back.size());
    // An exact copy has mse 0, which cannot be divided by, so 99 stands for it. An mse of 1 gives
    // about 48.1 dB.
    st.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    // The header is 16 bytes: these 8, then width and height as 4 bytes each, lowest byte first
    // whatever the machine. A width of 2048 is written as 0, 8, 0, 0. The blocks follow directly.
    out.assign({'T', 'V', 'E', 'T', 'C', '2', '1', '\0'});
    for (uint32_t v : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<uint8_t>(v >> (8 * b)));
    out.insert(out.end(), blocks.begin(), blocks.end());
    st.etc2Bytes = out.size();
    return st;
}
} // namespace

std::vector<Etc2AtlasStats> WriteAtlasEtc2s(const std::string& spritesDir)
{
    const std::vector<std::string> pngs = AtlasPngs(spritesDir);
    // All three lists get their full size before any thread starts: each thread writes only to its
    // own index, so no lock is needed and nothing is reallocated under it.
    std::vector<Etc2AtlasStats> stats(pngs.size());
    std::vector<std::vector<uint8_t>> files(pngs.size());
    std::vector<std::string> errors(pngs.size());
    // A few atlases at a time: each encode is timed on its own thread.
    const size_t lanes = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (size_t first = 0; first < pngs.size(); first += lanes)
    {
        std::vector<std::thread> encoders;
        for (size_t i = first; i < std::min(pngs.size(), first + lanes); ++i)
            encoders.emplace_back(
                [&, i]
                {
                    // An exception that left the thread would end the whole program, so its text
                    // is kept for the calling thread.
                    try
                    {
                        stats[i] = Encode(pngs[i], files[i]);
                    }
                    catch (const std::exception& e)
                    {
                        errors[i] = e.what();
                    }
                });
        for (auto& t : encoders)
            t.join();
    }
    for (size_t i = 0; i < pngs.size(); ++i)
    {
        // The first error in list order is the one reported; files of earlier atlases are already
        // written by then.
        if (!errors[i].empty()) throw BakeError(errors[i]);
        const fs::path etc2 = fs::path(pngs[i]).replace_extension(".etc2");
        std::ofstream out(etc2, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(files[i].data()),
                  static_cast<std::streamsize>(files[i].size()));
        // Also reached when the file could not be opened, since the write then leaves the stream
        // failed.
        if (!out) throw BakeError("cannot write " + etc2.string());
    }
    return stats;
}
} // namespace KidGameTavlo::Baker
