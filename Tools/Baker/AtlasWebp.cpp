/*
 * Makes WebP copies of the atlas PNGs that the sprite table lists, so the table and PNGs must be
 * written first. AtlasPngs turns the table into paths, one thread for each path encodes in memory,
 * and only after all have joined does WriteAtlasWebps compare sizes and write or remove files. The
 * threads share nothing but vectors in which each has its own slot.
 */
#include "AtlasWebp.h"

#include "Image.h"

#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <webp/encode.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace KidGameTavlo::Baker
{
namespace fs = std::filesystem;

namespace
{
// The WebP bytes of the PNG at path; throws on a fault.
std::vector<uint8_t> EncodeWebp(const std::string& path)
{
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the PNG holds, which the row stride of w * 4 below relies
    // on.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) throw BakeError("cannot read the atlas " + path + " to make its WebP");
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
    {
        stbi_image_free(pixels);
        throw BakeError("libwebp does not match its headers");
    }
    config.quality = 90;
    config.method = 6;
    config.alpha_quality = 100;
    config.use_sharp_yuv = 1;
    config.thread_level = 0; // the same bytes on every machine
    picture.width = w;
    picture.height = h;
    // Keeps the import in ARGB, so the conversion to YUV happens inside WebPEncode, where
    // use_sharp_yuv applies.
    picture.use_argb = 1;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPPictureImportRGBA(&picture, pixels, w * 4) && WebPEncode(&config, &picture);
    stbi_image_free(pixels);
    // Copied before the writer's memory is cleared. After a failure the copy is empty, and the
    // throw waits until everything is freed.
    std::vector<uint8_t> bytes(writer.mem, writer.mem + (ok ? writer.size : 0));
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    if (!ok) throw BakeError("cannot encode " + path + " as WebP");
    return bytes;
}
} // namespace

std::vector<std::string> AtlasPngs(const std::string& spritesDir)
{
    std::ifstream in(spritesDir + "/sprites.json");
    // Parses without exceptions: a missing or malformed file gives a discarded value, which the
    // next line reports as BakeError.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("atlases")) throw BakeError("no sprite table in " + spritesDir);
    std::vector<std::string> pngs;
    for (const auto& a : doc["atlases"])
        pngs.push_back(spritesDir + "/" + a.get<std::string>());
    return pngs;
}

WebpStats WriteAtlasWebps(const std::string& spritesDir)
{
    const std::vector<std::string> pngs = AtlasPngs(spritesDir);
    std::vector<std::vector<uint8_t>> webps(pngs.size());
    std::vector<std::string> errors(pngs.size());
    std::vector<std::thread> encoders;
    for (size_t i = 0; i < pngs.size(); ++i)
        encoders.emplace_back(
            [&, i]
            {
                try
                {
                    webps[i] = EncodeWebp(pngs[i]);
                }
                catch (const std::exception& e)
                {
                    errors[i] = e.what();
                }
            });
    for (auto& t : encoders)
        t.join();
    WebpStats stats;
    for (size_t i = 0; i < pngs.size(); ++i)
    {
        if (!errors[i].empty()) throw BakeError(errors[i]);
        const fs::path webp = fs::path(pngs[i]).replace_extension(".webp");
        const size_t png = fs::file_size(pngs[i]);
        // A copy of equal size is not kept either. Removing a WebP that does not exist is no
        // error, so this also works on a first run.
        if (webps[i].size() >= png)
        {
            fs::remove(webp);
            continue;
        }
        std::ofstream out(webp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(webps[i].data()),
                  static_cast<std::streamsize>(webps[i].size()));
        if (!out) throw BakeError("cannot write " + webp.string());
        ++stats.written;
        stats.pngBytes += png;
        stats.webpBytes += webps[i].size();
    }
    return stats;
}
} // namespace KidGameTavlo::Baker
