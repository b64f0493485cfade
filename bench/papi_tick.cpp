// One game minute of the player asset manager on the demo ship: the five
// phases of the asset tick (the clock and systems pass, the crew's minute,
// the craft, the medibay and career steps, the officers' duty passes with
// their rosters) and the walking steps after each. The ship is a new game
// of the demo universe; its messages are drained as the main loop would.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it; the run works in a scratch folder under /tmp.
#include "bench/bench_data.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <string>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_duty.h"
#include "player_assets/papi_tick.h"
#include "vxflight/shell/vxflight.h"

namespace {

struct DemoShip {
    std::string error;

    DemoShip()
    {
        if (!bench_enter_data_folder()) {
            error = "no demo data (set TALVORN_DATA)";
            return;
        }
        for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
        if (asset_class_table.load_assets_ini("assets.ini") != 0) {
            error = "the demo asset classes do not load";
            return;
        }
        papi = papi_reset();
        papi_new_game(papi, 33);
        papi->game_mode = GAME_MODE_ROAM;
        crt_srand(1);
        // The event log's date lines go to a scratch folder, not into the
        // demo data that the tests copy.
        char scratch[] = "/tmp/papi_tick_XXXXXX";
        if (!mkdtemp(scratch) || chdir(scratch) != 0 || mkdir("save", 0755) != 0) error = "no scratch folder";
    }
};

DemoShip& ship()
{
    static DemoShip s;
    return s;
}

void asset_minute(benchmark::State& state)
{
    if (!ship().error.empty()) {
        state.SkipWithError(ship().error.c_str());
        return;
    }
    for (auto _ : state) {
        papi_run_cycles(papi, 1);
        while (papi_messages_rewind(papi) > 0) papi_message_remove(papi);
    }
}
BENCHMARK(asset_minute);

// The duty passes alone, the share of the minute the officers take.
void duty_passes(benchmark::State& state)
{
    if (!ship().error.empty()) {
        state.SkipWithError(ship().error.c_str());
        return;
    }
    for (auto _ : state) {
        papi_duty_passes(papi);
        while (papi_messages_rewind(papi) > 0) papi_message_remove(papi);
    }
}
BENCHMARK(duty_passes);

}  // namespace
