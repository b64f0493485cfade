#include "tests/support/testenv.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace testenv {

namespace fs = std::filesystem;

namespace {
// Every test runs headless and non-interactive, whatever the developer's
// session has: SDL draws offscreen, plays into nothing, and message boxes
// answer at once. The software GL driver draws on the calling thread: its
// worker threads, still running when a game process exits, made the leak
// checker's thread stop crash now and then.
struct HeadlessEnvironment {
    HeadlessEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TALVORN_NONINTERACTIVE", "1", 1);
        setenv("LP_NUM_THREADS", "0", 1);
    }
} headless_environment;

// The program tests play the game under an X server in real time, and their
// key scripts wait fixed times: with every core busy drawing (the software GL
// driver), game frames slow down until a fade or a key press no longer falls
// in its wait. So only a few of them play at once, each holding one of the
// slot locks below while its X server runs (TALVORN_XVFB_SLOTS sets how many;
// a third of the cores by default, at least two). A lock is released when its
// holder ends, however it ends.
class XServerSlot {
public:
    XServerSlot()
    {
        int slots = int(std::thread::hardware_concurrency() / 3);
        if (const char* v = std::getenv("TALVORN_XVFB_SLOTS")) slots = std::atoi(v);
        if (slots < 2) slots = 2;
        for (;;) {
            for (int i = 0; i < slots; ++i) {
                const std::string path = "/tmp/talvorn-xvfb-slot-" + std::to_string(i) + ".lock";
                const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0) return;   // no lock to take: play without one
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    fd_ = fd;
                    return;
                }
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    ~XServerSlot()
    {
        if (fd_ >= 0) close(fd_);
    }
    XServerSlot(const XServerSlot&) = delete;
    XServerSlot& operator=(const XServerSlot&) = delete;

private:
    int fd_ = -1;
};

bool runs_an_x_server(const std::vector<std::string>& argv)
{
    return !argv.empty() && fs::path(argv[0]).filename() == "xvfb-run";
}
}  // namespace

std::string source_dir() { return TALVORN_SOURCE_DIR; }
std::string build_dir() { return TALVORN_BUILD_DIR; }
std::string data_dir() { return TALVORN_DATA_DIR; }
std::string game_exe() { return TALVORN_EXE; }
std::string tools_dir() { return TALVORN_TOOLS_DIR; }
std::string fixtures_dir() { return TALVORN_FIXTURES_DIR; }

GameBuild player_game()
{
    const GameBuild own{game_exe(), data_dir()};
    const fs::path release = fs::path(source_dir()) / "build" / "release";
    const GameBuild optimised{(release / "talvorn").string(), (release / "data").string()};
    std::error_code e1, e2, e3;
    const auto release_time = fs::last_write_time(optimised.exe, e1);
    const auto own_time = fs::last_write_time(own.exe, e2);
    if (e1 || e2 || !fs::exists(fs::path(optimised.data) / "zksetup.ini", e3) || release_time < own_time) return own;
    return optimised;
}

namespace {
// The folders of the TempDir objects alive, each with the process that made
// it. A death test's child that ends through exit() destroys none of its
// objects, and one that runs its test again from the start (the threadsafe
// style) made its fixture's folders itself: those go as it exits. What its
// parent made stays for the parent.
struct LiveFolders {
    std::mutex lock;
    std::map<std::string, pid_t> maker;
};

// TALVORN_KEEP_TEST_FILES keeps the folder (a program test's pictures and
// logs) for a look afterwards.
void remove_folder(const std::string& path)
{
    if (std::getenv("TALVORN_KEEP_TEST_FILES")) {
        std::fprintf(stderr, "kept %s\n", path.c_str());
        return;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
}

LiveFolders& live_folders();

void remove_own_folders_at_exit()
{
    LiveFolders& live = live_folders();
    const std::lock_guard<std::mutex> hold(live.lock);
    for (auto it = live.maker.begin(); it != live.maker.end();)
        if (it->second == getpid()) {
            remove_folder(it->first);
            it = live.maker.erase(it);
        } else {
            ++it;
        }
}

// Never destroyed: a TempDir of an object destroyed after the program's
// statics (a test environment's) still finds it.
LiveFolders& live_folders()
{
    static LiveFolders* const live = [] {
        std::atexit(remove_own_folders_at_exit);
        return new LiveFolders;
    }();
    return *live;
}
}  // namespace

TempDir::TempDir(const std::string& name_hint)
{
    LiveFolders& live = live_folders();
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << name_hint << "-" << getpid() << "-" << std::hex << rd();
        fs::path p = fs::temp_directory_path() / name.str();
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p.string();
            const std::lock_guard<std::mutex> hold(live.lock);
            live.maker[path_] = getpid();
            return;
        }
    }
    std::abort();
}

TempDir::~TempDir()
{
    // A folder dealt with at the exit of the process is not removed twice;
    // one the parent made stays for the parent (a death test's child that
    // ends through exit() destroys the parent's static objects too).
    LiveFolders& live = live_folders();
    {
        const std::lock_guard<std::mutex> hold(live.lock);
        const auto it = live.maker.find(path_);
        if (it == live.maker.end()) return;
        const bool own = it->second == getpid();
        live.maker.erase(it);
        if (!own) return;
    }
    remove_folder(path_);
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool read_file(const std::string& path, std::string& bytes)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    bytes = ss.str();
    return true;
}

bool file_exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

bool copy_tree(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

namespace {
// The entries of a data folder without what a game played there wrote (the
// names the build lists, comma separated, in any case), each copied into
// `to` or, with `link`, linked there; the game's folders (saves,
// screenshots) come empty, as the build makes them.
bool data_entries_into(const std::string& from, const std::string& to, bool link)
{
    std::vector<std::string> game_files;
    std::stringstream names(TALVORN_GAME_FILES);
    for (std::string name; std::getline(names, name, ',');) game_files.push_back(name);
    const auto lower = [](std::string text) {
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    fs::directory_iterator entries(from, ec);
    if (ec) return false;
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        bool written_by_game = false;
        for (const std::string& g : game_files) written_by_game = written_by_game || lower(name) == lower(g);
        if (written_by_game) {
            if (e.is_directory(ec)) fs::create_directories(fs::path(to) / name, ec);
            if (ec) return false;
            continue;
        }
        if (link)
            fs::create_symlink(fs::absolute(e.path()), fs::path(to) / name, ec);
        else
            fs::copy(e.path(), fs::path(to) / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                     ec);
        if (ec) return false;
    }
    return true;
}

// The program's view of the built data (built_data_folder), removed when the
// program that made it ends; a death test's child, which ends through
// exit(), leaves it to its parent.
struct BuiltDataFolder {
    std::string path;
    pid_t owner = getpid();
    ~BuiltDataFolder()
    {
        std::error_code ec;
        if (!path.empty() && getpid() == owner) fs::remove_all(path, ec);
    }
};
}  // namespace

bool copy_data_folder(const std::string& from, const std::string& to) { return data_entries_into(from, to, false); }

const std::string& built_data_folder()
{
    static BuiltDataFolder folder;
    static const bool made = [] {
        std::string path = (fs::temp_directory_path() / "TalvornData.XXXXXX").string();
        if (!mkdtemp(path.data())) return false;
        folder.path = path;
        return data_entries_into(data_dir(), path, true);
    }();
    static const std::string none;
    return made ? folder.path : none;
}

namespace {
void drain(int fd, std::string& into)
{
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return;
        into.append(buf, static_cast<size_t>(n));
    }
}
}  // namespace

namespace {
constexpr uid_t kNobody = 65534;
}

std::vector<std::string> unprivileged_prefix()
{
    if (geteuid() != 0) return {};
    return {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
            "--clear-groups"};
}

bool hand_over_tree(const std::string& path)
{
    if (geteuid() != 0) return true;
    bool ok = lchown(path.c_str(), kNobody, kNobody) == 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        ok = lchown(it->path().c_str(), kNobody, kNobody) == 0 && ok;
    return ok && !ec;
}

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          const std::vector<std::string>& extra_env, int guard_seconds)
{
    ProcessResult result;
    std::optional<XServerSlot> slot;
    if (runs_an_x_server(argv)) slot.emplace();
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        return result;

    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extra_env)
            if (x.substr(0, x.find('=')) == key)
                replaced = true;
        if (!replaced)
            env_strings.push_back(entry);
    }
    for (const auto& x : extra_env)
        env_strings.push_back(x);
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args)
        argp.push_back(s.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = std::string("spawn failed: ") + strerror(rc);
        return result;
    }

    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
    int status = 0;
    bool done = false;
    while (!done) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        poll(fds, 2, 50);
        drain(out_pipe[0], result.out);
        drain(err_pipe[0], result.err);
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            done = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            done = true;
        }
    }
    drain(out_pipe[0], result.out);
    drain(err_pipe[0], result.err);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::vector<std::string> log_file_lines(std::FILE* log)
{
    std::vector<std::string> lines;
    if (!log) return lines;
    std::fflush(log);
    std::rewind(log);
    char line[512];
    while (std::fgets(line, sizeof line, log)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    std::fseek(log, 0, SEEK_END);
    return lines;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace testenv
