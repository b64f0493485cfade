// Start-up of the game to the first frame of its main menu, on the demo data
// with the offscreen video driver, and the time of each start-up step.
//
// Each run is one start-up in a child process forked from this program (the
// game starts once per process): what the program does before its entry
// (the archive set-up file, the adapters, the settings file), then the entry
// with "-n -w1" up to the first frame the main menu presents. The steps are
// timed by the lines start-up writes to its debug log, which the child points
// at a stream that stamps each line; a step's time runs up to the line that
// ends it ("... loaded ok", "... parsed ok") or from the line that begins it
// (the others). The run's time is the whole start-up; the table after the
// runs gives each step's median.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it.
#include "bench/bench_data.h"
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "host/gpu/d3dx_shader.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "vxflight/shell/vxmain.h"
#include "engine/math/vecmath.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string data_folder()
{
    if (const char* env = std::getenv("TALVORN_DATA")) return env;
    return bench_beside_program("../data");
}

// The lines that end their step; every other step line begins its step.
const std::set<std::string> kEndLines = {
    "Resource files loaded ok", "assets.ini parsed ok", "objclass.dat loaded ok", "objdefs.dat loaded ok",
    "classes verified ok",      "connect.dat loaded ok", "System files loaded ok", "Race/Caste alliances loaded ok",
};
const std::set<std::string> kBeginLines = {
    "randomising",       "Misc allocations",    "Setup sin() table", "Allocate mtd states", "Init new player object",
    "WindowResize()",    "palette_load()",      "Initialise Commlink", "Initialise pte",    "sound_init()",
    "keyboard_open()",   "Initialise debris",   "Initialise stars",  "Initialise planet",   "control_open()",
    "init() completed",
};

// ---- the child: one start-up ----

Clock::time_point g_start;
std::vector<std::pair<std::string, double>> g_marks;  // step line, ms since the start
std::string g_partial;
bool g_init_done = false;
int g_out = -1;

double ms_since_start() { return std::chrono::duration<double, std::milli>(Clock::now() - g_start).count(); }

ssize_t stamp_lines(void*, const char* buf, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] != '\n') {
            g_partial += buf[i];
            continue;
        }
        if (kEndLines.count(g_partial) || kBeginLines.count(g_partial)) g_marks.emplace_back(g_partial, ms_since_start());
        if (g_partial == "init() completed") g_init_done = true;
        g_partial.clear();
    }
    return ssize_t(size);
}

// The first frame after start-up is the main menu's: the run ends there.
void first_menu_frame()
{
    if (!g_init_done) return;
    const double total = ms_since_start();
    g_marks.emplace_back("the main menu's first frame", total);
    std::string text;
    double before = 0.0;
    std::string before_line = "(entry)";
    for (size_t i = 0; i < g_marks.size(); ++i) {
        const std::string& line = g_marks[i].first;
        const double t = g_marks[i].second;
        // The step of this interval: the line that ends it, else the one
        // that began it.
        std::string step;
        if (kEndLines.count(line) || i + 1 == g_marks.size()) step = line;
        else if (kBeginLines.count(before_line)) step = before_line;
        else step = "between " + before_line + " and " + line;
        if (i == 0) step = "entry, window, language and archives (to \"" + line + "\")";
        if (step == "WindowResize()") step = "WindowResize(), the renderer and the graphics start-up";
        char ms[64];
        std::snprintf(ms, sizeof ms, "%.3f", t - before);
        text += step + "\t" + ms + "\n";
        before = t;
        before_line = line;
    }
    char tail[128];
    std::snprintf(tail, sizeof tail, "#checks\t%u\n#total\t%.3f\n", gpu::hlsl_front_end_checks(), total);
    text += tail;
    bench_write_all(g_out, text);
    _exit(0);
}

[[noreturn]] void child_start_up(const std::string& folder, int out)
{
    g_out = out;
    g_start = Clock::now();
    if (chdir(folder.c_str()) != 0) _exit(3);
    // What the program does before its entry.
    const auto before = Clock::now();
    sqrt_table_init();
    ResReadSetup();
    AdapterList::Enumerate();
    settings_construct();
    const double static_ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    char line[96];
    std::snprintf(line, sizeof line, "before the entry (set-up file, adapters, settings)\t%.3f\n", static_ms);
    if (write(out, line, std::strlen(line)) < 0) _exit(4);
    g_start = Clock::now();

    cookie_io_functions_t io{};
    io.write = stamp_lines;
    DebugLog = fopencookie(nullptr, "w", io);
    if (!DebugLog) _exit(5);
    std::setvbuf(DebugLog, nullptr, _IONBF, 0);
    present_observer = first_menu_frame;
    WinMain("-n -w1", 1);
    _exit(6);  // the menu never showed a frame
}

// ---- the parent: runs and their figures ----

struct Run {
    double total_ms = 0.0;
    unsigned checks = 0;
    std::vector<std::pair<std::string, double>> steps;
    std::string error;
};

Run start_up_once(const std::string& folder)
{
    Run run;
    std::string text;
    const std::string failed = bench_run_child([&](int out) { child_start_up(folder, out); }, text);
    if (!failed.empty()) {
        run.error = "the start-up did not reach the main menu (" + failed + ")";
        return run;
    }
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        const std::string l = text.substr(at, nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        const size_t tab = l.find('\t');
        if (tab == std::string::npos) continue;
        const std::string name = l.substr(0, tab);
        const double value = std::atof(l.c_str() + tab + 1);
        if (name == "#total") run.total_ms = value;
        else if (name == "#checks") run.checks = unsigned(value);
        else run.steps.emplace_back(name, value);
    }
    run.total_ms += run.steps.empty() ? 0.0 : run.steps.front().second;  // the part before the entry
    return run;
}

std::vector<Run>& runs()
{
    static std::vector<Run> r;
    return r;
}

void BM_StartUpToMainMenu(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string folder = data_folder();
    if (access((folder + "/zksetup.ini").c_str(), R_OK) != 0) {
        state.SkipWithError("no demo data (set TALVORN_DATA)");
        return;
    }
    for (auto _ : state) {
        Run run = start_up_once(folder);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.total_ms / 1000.0);
        state.counters["child_checks"] = run.checks;
        runs().push_back(std::move(run));
    }
}

BENCHMARK(BM_StartUpToMainMenu)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);

// Each step's median over the runs, in start-up order.
void print_steps()
{
    if (runs().empty()) return;
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> times;
    std::vector<double> totals;
    for (const Run& r : runs()) {
        totals.push_back(r.total_ms);
        for (const auto& [name, ms] : r.steps) {
            if (!times.count(name)) order.push_back(name);
            times[name].push_back(ms);
        }
    }
    std::printf("\nStart-up steps, median of %zu runs (ms):\n", runs().size());
    for (const std::string& name : order) std::printf("  %9.2f  %s\n", bench_median(times[name]), name.c_str());
    std::printf("  %9.2f  whole start-up to the main menu's first frame\n", bench_median(totals));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_steps();
    return 0;
}
