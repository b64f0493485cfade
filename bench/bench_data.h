#pragma once
// What the benchmarks share: the demo data folder of the GL benchmarks
// (build/<preset>/data next to the benchmark programs, or where TALVORN_DATA
// names it), a child process's figures and their medians.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/resource.h"

// A path relative to the folder of the running program; empty when the
// program's own path cannot be read.
inline std::string bench_beside_program(const char* relative)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "";
    exe[n] = '\0';
    const std::string path = exe;
    return path.substr(0, path.rfind('/')) + "/" + relative;
}

// Makes the data folder the working folder and reads its archive set-up;
// false when there is no data folder or set-up.
inline bool bench_enter_data_folder()
{
    const char* env = std::getenv("TALVORN_DATA");
    const std::string dir = env ? env : bench_beside_program("../data");
    if (dir.empty() || chdir(dir.c_str()) != 0)
        return false;
    ResCloseAll();
    ResClearSetup();
    return ResReadSetupFile("zksetup.ini");
}

// Writes the whole text to the descriptor (a child's figures); stops at the
// first write that fails.
inline void bench_write_all(int fd, const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += size_t(n);
    }
}

// Runs `child` (which never returns: it writes its figures to the descriptor
// it is given and ends the process) in a forked process and collects what
// it wrote. The result is an error text, empty when the child ended with 0.
template <typename Child>
std::string bench_run_child(Child child, std::string& text)
{
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
    }
    close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "status " + std::to_string(status);
    return "";
}

// The median of the figures (the mean of the middle two of an even count);
// 0 for none.
inline double bench_median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}
