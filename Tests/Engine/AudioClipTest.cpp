// Decoding clips: WAV in every sample format we accept, Ogg Vorbis, and bad input.
#include "Engine/Audio/AudioClip.h"
#include "Engine/Base/Log.h"
#include "Tests/Support/LogCapture.h"

#include "AudioOggFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
// Little-endian, as WAV requires: the low byte goes first, and bits above the sixteenth are
// dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A WAV file of `frames` frames whose every sample encodes `value` (-1..1) at `bits`.
std::vector<uint8_t> MakeWav(int format, int bits, int channels, int rate, int frames, float value,
                             bool extraChunk = false)
{
    std::vector<uint8_t> pcm;
    const int bytes = bits / 8;
    for (int i = 0; i < frames * channels; ++i)
    {
        // The first channel gets the value and any other its negative, so swapped or merged
        // channels show up in the tests.
        const float v = (i % channels == 0) ? value : -value;
        if (format == 3)
        {
            // Format 3 is floating point: the sample's bits are copied unchanged into an integer
            // and written out in byte order.
            uint32_t u;
            std::memcpy(&u, &v, 4);
            Put32(pcm, u);
        }
        else if (bits == 8)
            pcm.push_back(static_cast<uint8_t>(std::lround(v * 127.0f) + 128));
        else
        {
            // The largest positive sample, 32767 at 16 bits. A value of 0.5 gives 16383.5, which
            // rounds to 16384. The 64-bit integer and the double leave room for 32-bit samples,
            // which a float could not hold exactly.
            const int64_t scale = (int64_t{1} << (bits - 1)) - 1;
            const int64_t s = std::llround(static_cast<double>(v) * static_cast<double>(scale));
            for (int k = 0; k < bytes; ++k)
                pcm.push_back(static_cast<uint8_t>((static_cast<uint64_t>(s) >> (8 * k)) & 0xFF));
        }
    }
    // The four zeros are the file's size field, filled in at the end when the length is known.
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (extraChunk)
    {
        const char list[] = {'L', 'I', 'S', 'T'};
        for (char c : list)
            b.push_back(static_cast<uint8_t>(c));
        // The size field says 3 although 4 bytes follow, because chunks are padded to an even
        // length. A decoder that skips just 3 bytes would miss the start of the next chunk.
        Put32(b, 3);
        b.insert(b.end(), {1, 2, 3, 0}); // odd size + pad byte
    }
    const char fmt[] = {'f', 'm', 't', ' '};
    for (char c : fmt)
        b.push_back(static_cast<uint8_t>(c));
    Put32(b, 16);
    Put16(b, static_cast<uint32_t>(format));
    Put16(b, static_cast<uint32_t>(channels));
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate * channels * bytes));
    // Bytes per frame: 4 for 16-bit stereo. The line above is this times the sample rate.
    Put16(b, static_cast<uint32_t>(channels * bytes));
    Put16(b, static_cast<uint32_t>(bits));
    const char data[] = {'d', 'a', 't', 'a'};
    for (char c : data)
        b.push_back(static_cast<uint8_t>(c));
    Put32(b, static_cast<uint32_t>(pcm.size()));
    b.insert(b.end(), pcm.begin(), pcm.end());
    // The size does not count the first 8 bytes, the RIFF tag and the size field itself.
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

} // namespace

TEST(AudioClip, CreateFromFloatsKeepsFormat)
{
    auto clip = AudioClip::Create("KG_Tap", std::vector<float>(4410, 0.25f), 1, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "KG_Tap");
    EXPECT_EQ(clip->Samples(), 4410);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 44100);
    // 4410 samples at 44100 per second last 0.1 seconds.
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    EXPECT_EQ(clip->Data().size(), 4410u);

    LogCapture log;
    // Three channels and, below, a rate of zero are refused; each refusal logs one line.
    EXPECT_FALSE(AudioClip::Create("bad", {0.0f}, 3, 44100));
    EXPECT_FALSE(AudioClip::Create("bad", {0.0f}, 1, 0));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].Text().find("[Audio]"), std::string::npos);
}

TEST(AudioClip, WavFormatsDecodeToLengthRateAndLevel)
{
    struct Case
    {
        const char* name;
        int format, bits, channels, rate, frames;
        // The tolerance follows the sample size. At 8 bits, 0.5 is stored as 64 + 128 = 192, in
        // steps of about 1/128. At 16 bits it is stored as 16384, close enough to 0.5 whether
        // divided by 32767 or 32768. Floats must come back exactly.
        float tolerance;
    } cases[] = {
        {"pcm8 mono", 1, 8, 1, 22050, 1000, 1.0f / 64}, {"pcm16 mono", 1, 16, 1, 44100, 4410, 1e-4f},
        {"pcm16 stereo", 1, 16, 2, 48000, 480, 1e-4f},  {"pcm24 stereo", 1, 24, 2, 44100, 100, 1e-6f},
        {"pcm32 mono", 1, 32, 1, 8000, 80, 1e-6f},      {"float32 stereo", 3, 32, 2, 44100, 441, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool extra : {false, true})
        {
            auto bytes = MakeWav(c.format, c.bits, c.channels, c.rate, c.frames, 0.5f, extra);
            // The format is not passed in: FromBytes has to recognise it from the bytes.
            auto clip = AudioClip::FromBytes("t", bytes.data(), bytes.size());
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->Samples(), c.frames);
            EXPECT_EQ(clip->Channels(), c.channels);
            EXPECT_EQ(clip->Frequency(), c.rate);
            EXPECT_NEAR(clip->Data()[0], 0.5f, c.tolerance);
            if (c.channels == 2)
            {
                EXPECT_NEAR(clip->Data()[1], -0.5f, c.tolerance);
            }
            // Samples are interleaved, so in stereo the last one belongs to the second channel and
            // is negative.
            EXPECT_NEAR(clip->Data().back(), c.channels == 2 ? -0.5f : 0.5f, c.tolerance);
        }
    }
}

TEST(AudioClip, BadWavLogsAndGivesNothing)
{
    auto good = MakeWav(1, 16, 1, 44100, 10, 0.1f);
    // 12 bytes of file header plus 24 of the fmt chunk make 36, so the cut falls just before the
    // data chunk.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36); // header and fmt only
    // Format 2 is ADPCM, which is refused, as are the six channels of the next file.
    auto adpcm = MakeWav(2, 16, 1, 44100, 10, 0.1f);
    auto surround = MakeWav(1, 16, 6, 44100, 10, 0.1f);
    std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2};
    LogCapture log;
    for (const auto* bytes : {&noData, &adpcm, &surround, &junk})
        EXPECT_FALSE(AudioClip::FromWav("bad", bytes->data(), bytes->size()));
    EXPECT_FALSE(AudioClip::FromWav("bad", nullptr, 0));
    // Four bad files and the null input, with one line logged for each.
    EXPECT_EQ(log.Lines().size(), 5u);

    // A file cut short keeps the whole frames it has.
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    auto clip = AudioClip::FromWav("cut", cut.data(), cut.size());
    ASSERT_TRUE(clip);
    // Ten 16-bit mono frames take 20 bytes. With 5 cut off, 15 remain: seven whole frames and one
    // odd byte, which is dropped.
    EXPECT_EQ(clip->Samples(), 7);
}

TEST(AudioClip, OggVorbisDecodesToLengthAndRate)
{
    auto mono = AudioOggFixtures::Bytes(AudioOggFixtures::kMono22050);
    auto clip = AudioClip::FromBytes("tone", mono.data(), mono.size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Samples(), 5512);
    float peak = 0;
    for (float v : clip->Data())
        peak = std::max(peak, std::fabs(v));
    // Vorbis is lossy, so the peak is compared loosely, unlike the WAV levels.
    EXPECT_NEAR(peak, 0.5f, 0.05f);

    auto stereo = AudioOggFixtures::Bytes(AudioOggFixtures::kStereo44100);
    clip = AudioClip::FromOgg("st", stereo.data(), stereo.size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Samples(), 4410);
    EXPECT_NEAR(clip->Length(), 0.1f, 1e-6f);

    // Damage is caught by the pages' checksums before the decoder sees it: a damaged first
    // page gives nothing, damage further on keeps the intact pages before it.
    {
        LogCapture log;
        std::vector<uint8_t> broken = stereo;
        // Flips all the bits of one byte, so the page's checksum cannot match any more.
        broken[30] ^= 0xFF;
        EXPECT_FALSE(AudioClip::FromOgg("broken", broken.data(), broken.size()));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    {
        LogCapture log;
        std::vector<uint8_t> cut(mono.begin(), mono.end() - 100); // inside the last page
        auto partial = AudioClip::FromOgg("cut", cut.data(), cut.size());
        ASSERT_TRUE(partial);
        // How much is kept depends on where the last page starts, so the test asks for fewer
        // frames than the whole, not for a fixed number.
        EXPECT_LT(partial->Samples(), 5512);
        EXPECT_EQ(partial->Frequency(), 22050);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].Text().find("damaged"), std::string::npos);
    }
}

TEST(AudioClip, OggBytesKeepTheirHeadersAndDecodeAtTheFirstPlay)
{
    const auto bytes = AudioOggFixtures::Bytes(AudioOggFixtures::kMono11025TwoPages);
    const auto whole = AudioClip::FromOgg("whole", bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    // 22050 frames at 11025 per second last 2 seconds; the thresholds of 10 and 2 seconds below
    // are chosen around that.
    ASSERT_EQ(whole->Samples(), 22050);

    // Shorter than the streaming threshold: the headers now, the samples at the first play.
    const uint64_t before = AudioClip::DecodedFrames();
    auto clip = AudioClip::FromOggBytes("two", bytes, 10.0f);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 11025);
    EXPECT_FALSE(clip->IsStreamed());
    EXPECT_FALSE(clip->IsDecoded());
    EXPECT_EQ(clip->Pcm(), nullptr);
    // The counter is shared by all clips, so it is compared with its value after the whole clip
    // was decoded, not with zero.
    EXPECT_EQ(AudioClip::DecodedFrames(), before) << "loading decodes nothing";
    EXPECT_TRUE(clip->Prepare());
    EXPECT_TRUE(clip->IsDecoded());
    EXPECT_EQ(clip->EncodedBytes(), nullptr) << "the encoded bytes go once decoded";
    // The late decode must give exactly the samples that decoding at once gives.
    EXPECT_EQ(clip->Data(), whole->Data());

    // As long as the threshold or longer: streamed, never decoded into the clip.
    auto streamed = AudioClip::FromOggBytes("two", bytes, 2.0f);
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->IsStreamed());
    // Succeeds for a streamed clip too, although no samples are placed in it.
    EXPECT_TRUE(streamed->Prepare());
    EXPECT_FALSE(streamed->IsDecoded());
    EXPECT_TRUE(streamed->Data().empty());
    EXPECT_EQ(streamed->DecodeAll(), whole->Data());

    // Damage in the second audio page: the clip is the first page's 14,336 frames, and the
    // loader says nothing yet (a stream reports it when it gets there, a decode at the first
    // play). A damaged first page gives nothing.
    LogCapture log;
    auto broken = bytes;
    broken[7000] ^= 0xFF;
    // With a threshold of zero any length is streamed, so no decode at load time can come across
    // the damage.
    auto cut = AudioClip::FromOggBytes("cut", broken, 0.0f);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->IsDamaged());
    EXPECT_EQ(cut->Samples(), 14336);
    EXPECT_TRUE(log.Lines().empty());
    // The damage at byte 7000 is still there; the first page is now broken as well, which leaves
    // no intact start to keep.
    broken[30] ^= 0xFF;
    EXPECT_FALSE(AudioClip::FromOggBytes("broken", broken, 0.0f));
    // The one line comes from the refused clip, since the log was still empty after the cut one.
    EXPECT_EQ(log.Lines().size(), 1u);
}
