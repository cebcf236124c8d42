// Every file of the fuzz corpus (Tests/Fuzz/corpus/<target>/) through the same entry point
// its fuzzer drives, as regression cases: the seeds, the inputs the fuzzers kept, and every
// crash they found (named *.crash). A failure is a crash or a sanitizer report naming the
// file (SCOPED_TRACE).
#include "Tests/Fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace KidGameTavlo::Fuzz
{
// Test names and failure messages show the target's name.
void PrintTo(const Target& target, std::ostream* os)
{
    *os << target.name;
}
} // namespace KidGameTavlo::Fuzz

namespace KidGameTavlo::Tests
{
namespace
{
namespace fs = std::filesystem;

fs::path CorpusRoot()
{
    return fs::path(TAVLO_SOURCE_DIR) / "Tests" / "Fuzz" / "corpus";
}

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CorpusReplay : public ::testing::TestWithParam<Fuzz::Target>
{
};
} // namespace

TEST_P(CorpusReplay, EveryFileLoadsWithoutACrash)
{
    const Fuzz::Target& target = GetParam();
    const fs::path dir = CorpusRoot() / target.name;
    ASSERT_TRUE(fs::is_directory(dir)) << "no corpus for " << target.name << " at " << dir;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int replayed = 0;
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = ReadAll(file);
        target.entry(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the corpus of " << target.name << " is empty";
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(Fuzz::Targets()),
                         [](const ::testing::TestParamInfo<Fuzz::Target>& info)
                         { return std::string(info.param.name); });
} // namespace KidGameTavlo::Tests
