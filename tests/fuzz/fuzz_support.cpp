// The table of fuzz targets and the work folder they share.
#include "tests/fuzz/fuzz_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::vector<FuzzTargetInfo>& registered()
{
    static std::vector<FuzzTargetInfo> table;
    return table;
}

}  // namespace

bool fuzz_register(const char* name, FuzzTarget run)
{
    std::vector<FuzzTargetInfo>& table = registered();
    const auto at = std::lower_bound(table.begin(), table.end(), name,
                                     [](const FuzzTargetInfo& t, const char* n) { return std::strcmp(t.name, n) < 0; });
    // One definition per name: a second is a fault of the harness.
    if (at != table.end() && std::strcmp(at->name, name) == 0)
        std::abort();
    table.insert(at, FuzzTargetInfo{name, run});
    return true;
}

const std::vector<FuzzTargetInfo>& fuzz_target_table() { return registered(); }

const FuzzTargetInfo* fuzz_target_named(const char* name)
{
    for (const FuzzTargetInfo& t : registered())
        if (name && std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

bool fuzz_in_fuzzer = false;

namespace {

// A folder in memory where the system has one (no disk write or sync per
// input, however the reader writes), else the temporary folder.
std::filesystem::path work_parent()
{
    std::error_code ec;
    if (!std::getenv("TALVORN_FUZZ_ON_DISK") && std::filesystem::is_directory("/dev/shm", ec) &&
        access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Its name is in lower case: the game's file layer looks a path up in lower
// case first, and a folder named otherwise (mkdtemp's mixed-case letters) has
// its parent read whole at every open of a file below it.
struct WorkFolder {
    std::string path;
    WorkFolder()
    {
        const std::string stem = (work_parent() / ("talvorn-fuzz-" + std::to_string(getpid()) + "-")).string();
        for (int n = 0; path.empty(); ++n) {
            const std::string name = stem + std::to_string(n);
            if (mkdir(name.c_str(), 0700) == 0) {
                path = name;
            } else if (errno != EEXIST || n == 1000) {
                std::perror("fuzz work folder");
                std::abort();
            }
        }
        if (chdir(path.c_str()) != 0) {
            std::perror("fuzz work folder");
            std::abort();
        }
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& fuzz_work_folder()
{
    static WorkFolder folder;
    return folder.path;
}

bool fuzz_write_file(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = fuzz_work_folder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    return std::fclose(f) == 0 && ok;
}
