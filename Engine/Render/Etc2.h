// ETC2 RGBA8 with EAC alpha (GL_COMPRESSED_RGBA8_ETC2_EAC, core in OpenGL ES 3.0 and
// WebGL 2 on phones and tablets): one byte a pixel in place of four. Every 4 x 4 block of
// pixels is 16 bytes: 8 of alpha (EAC: a base value, a multiplier, one of 16 modifier tables
// and a 3-bit index a pixel), then 8 of colour (ETC1's individual or differential mode: two
// 2 x 4 or 4 x 2 halves, each a base colour and one of 8 intensity tables, a 2-bit index a
// pixel). Both 8-byte halves are big-endian; pixels inside a block are indexed column by
// column (x * 4 + y).
//
// The encoder writes the individual and differential modes only (never T, H or planar),
// chosen per block with the flip that fits best, the best intensity table per half and the
// best EAC table, multiplier and base per block. Blocks past the right or bottom edge of an
// image whose size is no multiple of 4 repeat the edge pixels. A block of one alpha value
// (fully clear or fully opaque) keeps that value exactly. The decoder reads those two modes;
// a T, H or planar block (never written here) decodes as grey.
//
// Pixels are RGBA8 rows from the top, as Texture holds them; the encoder takes them as they
// are (premultiplied or straight), the decoder gives back what the GPU would sample.
//
// The standard library only: the baker compiles this codec too (Tools/Baker/AtlasEtc2.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KidGameTavlo::Engine
{
constexpr size_t kEtc2BlockBytes = 16;

// How long the encoder searches a block's colours. Fast: each half's average colour, every
// intensity table (for run-time encoding). Thorough: also each neighbour of the average in
// the quantised colour space (the baker).
enum class Etc2Effort : uint8_t
{
    Fast,
    Thorough
};

// The size of an image's blocks: ceil(width / 4) * ceil(height / 4) * 16 bytes.
size_t Etc2Bytes(int width, int height);

// Compresses width x height RGBA8 pixels (rows from the top, width * height * 4 bytes);
// empty for an empty image or when pixels is short.
std::vector<uint8_t> EncodeEtc2Rgba(const uint8_t* pixels, int width, int height,
                                    Etc2Effort effort = Etc2Effort::Fast);
// Blocks [firstBlockRow, lastBlockRow) of the image (rows of 4 pixel rows), into out, which
// holds Etc2Bytes(width, height) bytes: encodes one band at a time (between frames, or split
// over workers).
void EncodeEtc2RgbaRows(const uint8_t* pixels, int width, int height, int firstBlockRow, int lastBlockRow,
                        uint8_t* out, Etc2Effort effort = Etc2Effort::Fast);

// Decompresses Etc2Bytes(width, height) bytes back to width x height RGBA8 pixels; empty
// when blocks is short.
std::vector<uint8_t> DecodeEtc2Rgba(const uint8_t* blocks, size_t size, int width, int height);
} // namespace KidGameTavlo::Engine
