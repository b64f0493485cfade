// Every test program works in a temporary folder of its own: what a test
// writes into its working folder (the settings file, the asset manager's
// log) stays out of the build tree and goes when the program ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include <unistd.h>

#include "tests/support/testenv.h"

namespace {

// A death test's child hands the parent's folder here rather than removing
// it; kept reachable, the leak check at the child's exit does not count it.
testenv::TempDir* volatile parents_folder = nullptr;

class OwnFolder : public ::testing::Environment {
public:
    // A death test's child ends through exit(), which destroys the
    // environments too: the folder is the parent's, and stays.
    ~OwnFolder() override
    {
        if (getpid() != owner_) parents_folder = folder_.release();
    }
    void SetUp() override
    {
        owner_ = getpid();
        std::error_code ec;
        started_in_ = std::filesystem::current_path(ec);
        folder_ = std::make_unique<testenv::TempDir>("TalvornTests");
        std::filesystem::current_path(folder_->path(), ec);
        ASSERT_FALSE(ec) << "cannot enter " << folder_->path();
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::current_path(started_in_, ec);
        folder_.reset();
    }

private:
    pid_t owner_ = 0;
    std::filesystem::path started_in_;
    std::unique_ptr<testenv::TempDir> folder_;
};

const ::testing::Environment* const own_folder = ::testing::AddGlobalTestEnvironment(new OwnFolder);

}  // namespace
