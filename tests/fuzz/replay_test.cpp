// Replays every seed, regression input and kept fuzz input of each fuzz
// target through it under the sanitizers of this build: a reader that
// crashes, leaks or reads past its bytes on any of them fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> corpus_files(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTargetInfo> {};

} // namespace

// Test names show the target's name, not its bytes.
void PrintTo(const FuzzTargetInfo& target, std::ostream* out)
{
    *out << target.name;
}

namespace {

TEST_P(FuzzReplay, EverySeedAndRegressionInput)
{
    const FuzzTargetInfo target = GetParam();
    const fs::path seeds = fs::path(TALVORN_BUILD_DIR) / "fuzz_seeds" / target.name;
    const fs::path regress = fs::path(TALVORN_SOURCE_DIR) / "tests/fuzz/regress" / target.name;
    std::vector<fs::path> files = corpus_files(seeds);
    EXPECT_FALSE(files.empty()) << "no seeds in " << seeds;
    for (const fs::path& p : corpus_files(regress))
        files.push_back(p);
    // The inputs the repository keeps (`make fuzz-keep`). A fuzz build's own
    // corpus is left out: it grows with every run (tens of megabytes of
    // saved games), and its inputs ran under the sanitizers as it grew.
    for (const fs::path& p : corpus_files(fs::path(TALVORN_SOURCE_DIR) / "tests/fuzz/corpus" / target.name))
        files.push_back(p);
    // The empty input, and every file in turn.
    EXPECT_EQ(target.run(nullptr, 0), 0);
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::ValuesIn(fuzz_target_table()),
                         [](const ::testing::TestParamInfo<FuzzTargetInfo>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
