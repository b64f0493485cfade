// Start-up of the game from exec to the first frame of its main menu: each
// run starts the built program itself ("-n -w1", the offscreen video driver)
// in the demo data folder, as a player's start does, so loading the program
// and its libraries is in the time. A small library preloaded into it
// (exec_hook/first_present.cpp) marks the moment the program is loaded and
// each present; the first present is the main menu's (nothing presents
// before it with the logo clip left out), and the program ends there.
//
// Each run's time is from just before the spawn to that present; the table
// after the runs gives the medians of the loading and of the whole.
//
// The program and the demo data are found next to the benchmark (../talvorn,
// ../data) or where TALVORN_EXE and TALVORN_DATA name them.
#include "bench/bench_data.h"
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" char** environ;

namespace {

// Whole paths: the child moves to the data folder before its exec.
std::string from_env_or(const char* name, const char* relative)
{
    const char* env = std::getenv(name);
    const std::string path = env ? env : bench_beside_program(relative);
    char whole[4096];
    return realpath(path.c_str(), whole) ? whole : path;
}

long long now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Run {
    double loaded_ms = 0.0;
    double menu_ms = 0.0;
    std::string error;
};

Run start_once(const std::string& exe, const std::string& folder, const std::string& hook)
{
    Run run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.error = "no pipe";
        return run;
    }
    // The write end is the child's descriptor 3.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0)
            env_text.emplace_back(*e);
    env_text.push_back("LD_PRELOAD=" + hook);
    env_text.push_back("SDL_VIDEODRIVER=offscreen");
    env_text.push_back("TALVORN_PRESENT_FD=3");
    env_text.push_back("TALVORN_PRESENT_STOP=1");
    std::vector<char*> env;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::string program = exe, windowed = "-w1", no_logo = "-n";
    char* argv[] = {program.data(), no_logo.data(), windowed.data(), nullptr};

    // The game runs in its data folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const long long start = now_ns();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        run.error = "the game did not start";
        return run;
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long long loaded = 0, present = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        if (line.rfind("loaded ", 0) == 0) loaded = std::atoll(line.c_str() + 7);
        if (line.rfind("present ", 0) == 0) present = std::atoll(line.c_str() + 8);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || present == 0) {
        run.error = "the game ended before the main menu's first frame (status " + std::to_string(status) + ")";
        return run;
    }
    run.loaded_ms = double(loaded - start) / 1e6;
    run.menu_ms = double(present - start) / 1e6;
    return run;
}

std::vector<Run>& runs()
{
    static std::vector<Run> r;
    return r;
}

void BM_StartUpFromExec(benchmark::State& state)
{
    const std::string exe = from_env_or("TALVORN_EXE", "../talvorn");
    const std::string folder = from_env_or("TALVORN_DATA", "../data");
    const std::string hook = bench_beside_program("libbench_first_present.so");
    if (access(exe.c_str(), X_OK) != 0 || access((folder + "/zksetup.ini").c_str(), R_OK) != 0 ||
        access(hook.c_str(), R_OK) != 0) {
        state.SkipWithError("no game, demo data or present hook (set TALVORN_EXE, TALVORN_DATA)");
        return;
    }
    for (auto _ : state) {
        Run run = start_once(exe, folder, hook);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.menu_ms / 1000.0);
        state.counters["loaded_ms"] = run.loaded_ms;
        runs().push_back(run);
    }
}

BENCHMARK(BM_StartUpFromExec)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!runs().empty()) {
        std::vector<double> loaded, menu;
        for (const Run& r : runs()) {
            loaded.push_back(r.loaded_ms);
            menu.push_back(r.menu_ms);
        }
        std::printf("\nStart-up from exec, median of %zu runs (ms):\n", runs().size());
        std::printf("  %9.2f  the program and its libraries loaded\n", bench_median(loaded));
        std::printf("  %9.2f  the main menu's first frame (goal: under 350)\n", bench_median(menu));
    }
    return 0;
}
