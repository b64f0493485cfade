#pragma once
// Helpers shared by the test programs: paths of the build, temporary
// folders, files and child processes.

#include <cstdio>
#include <string>
#include <vector>

namespace testenv {

// Paths fixed when the build was configured.
std::string source_dir();
std::string build_dir();
std::string data_dir();       // the built demo data
std::string game_exe();       // the talvorn executable
std::string tools_dir();      // the content tools
std::string fixtures_dir();   // tests/fixtures

// The game a player starts with "make play": the optimised build's game and
// demo data (build/release) when that build holds both and its game is no
// older than this build's; otherwise this build's own.
struct GameBuild {
    std::string exe;
    std::string data;
};
GameBuild player_game();

// A fresh folder under the system's temporary folder, removed with the object.
// `name_hint` may hold upper-case letters so that case handling is exercised.
class TempDir {
public:
    explicit TempDir(const std::string& name_hint = "Talvorn");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

bool write_file(const std::string& path, const std::string& bytes);
bool read_file(const std::string& path, std::string& bytes);
bool file_exists(const std::string& path);
// Copies a folder tree (files and folders) into `to`, which is created.
bool copy_tree(const std::string& from, const std::string& to);
// Copies a data folder of the game (data_dir(), a player_game()'s data) into
// `to` as the build made it: what a game played there wrote (settings,
// saves, screenshots, logs) stays behind, so that a stale log or a stored
// start of that play does not steer the test's game.
bool copy_data_folder(const std::string& from, const std::string& to);
// The built demo data (data_dir()) as the build made it, for tests that work
// in a data folder and only read what the build put there: a folder of this
// test program, made at the first call and removed when the program ends,
// whose entries link to the data's own, without what a game played there
// wrote ("save" and "SHOTS" empty). What a test writes into the folder
// itself stays there; empty when it could not be made.
const std::string& built_data_folder();

struct ProcessResult {
    int exit_code = -1;      // 0..255 when the process exited
    int signal = 0;          // non-zero when it was killed by a signal
    bool timed_out = false;  // it was killed by the guard below
    std::string out;         // standard output
    std::string err;         // standard error
};

// Runs a program with an argument vector (argv[0] is the program's path), in
// `cwd`, with extra "NAME=value" entries added to the environment. The guard
// kills a hung child after `guard_seconds`; it only catches hangs.
// Tests of a folder or file that the game may not write cannot run as root,
// who may write anything. Under root this is the start of an argument vector
// that runs a program as the user "nobody" (setpriv); otherwise it is empty
// and the program runs as the test does.
std::vector<std::string> unprivileged_prefix();
// Makes a tree the property of the user unprivileged_prefix() runs as, so
// that it may write there (nothing to do when the test is not root).
bool hand_over_tree(const std::string& path);

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          const std::vector<std::string>& extra_env = {}, int guard_seconds = 120);

// The lines written to an open log file so far, without their line ends; the
// file is left at its end for further writing.
std::vector<std::string> log_file_lines(std::FILE* log);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);
// How often `what` occurs in a text, overlapping occurrences included.
size_t count_of(const std::string& text, const std::string& what);

}  // namespace testenv
