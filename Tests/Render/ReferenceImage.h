// A rendered picture checked against a committed reference PNG by the screenshot rule
// (ImageDifference.h). TAVLO_UPDATE_REFERENCE=1 rewrites the reference from this run and
// skips the test instead (then look at it!). Without a reference, or when the two disagree,
// this run is written to the temporary folder under actualName and the failure names it.
//
//   ExpectMatchesReference(actual, kReference, "tavlo_showcase_actual.png");
//   if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
#pragma once

#include "Engine/Render/PngFile.h"
#include "Tests/Render/ImageDifference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace KidGameTavlo::Tests
{
inline void ExpectMatchesReference(const Engine::PixelImage& actual, const std::string& referencePath,
                                   const std::string& actualName)
{
    const char* update = std::getenv("TAVLO_UPDATE_REFERENCE");
    if (update && std::string(update) == "1")
    {
        ASSERT_TRUE(Engine::WritePng(referencePath, actual));
        GTEST_SKIP() << "reference rewritten: " << referencePath;
    }
    const std::string actualPath = (std::filesystem::temp_directory_path() / actualName).string();
    Engine::PixelImage reference = Engine::ReadPng(referencePath);
    if (reference.Empty())
    {
        Engine::WritePng(actualPath, actual);
        FAIL() << "no reference at " << referencePath << "; this run is at " << actualPath;
    }
    ASSERT_EQ(reference.width, actual.width);
    ASSERT_EQ(reference.height, actual.height);
    const ImageDifference d = CompareImages(actual, reference);
    if (!d.Agrees()) Engine::WritePng(actualPath, actual);
    EXPECT_LE(d.differingFraction, 0.005) << "this run is at " << actualPath;
    EXPECT_LE(d.meanAbs, 1.5) << "this run is at " << actualPath;
}
} // namespace KidGameTavlo::Tests
