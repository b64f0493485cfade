// One game minute of the player asset tick (its five calls) on a full
// ship: the demo carrier with every crew slot filled (8 officers, 8 pilots,
// 20 system and 20 flight engineers, 20 medics, 40 marines, 40 guests, 40
// prisoners in the detention hold, 40 intruders aboard), the ten repair
// teams, 16 craft of each kind and 16 collecting units. The ship is built
// once; every timed minute starts from the same state and the same seed,
// restored outside the timing. The officers' duty passes are also timed
// alone, the share of the minute the officers take.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it; the run writes its event log into a scratch
// folder under /tmp, never into the demo data the tests copy.
#include "bench/bench_data.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "platform/digest.h"
#include "platform/resource.h"
#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_duty.h"
#include "vxflight/shell/msgtree.h"

namespace {

constexpr int GAME_DATA_ARCHIVE = 1;
constexpr unsigned SEED = 71;

// The demo carrier's crew and craft lines, and what the full ship has.
const std::pair<const char*, const char*> FULL_SHIP[] = {
    {"CREW { Pilot, 2, 4, Scorpion, Nightwing}",
     "CREW { Pilot, 8, 8, Scorpion, Nightwing, Hellraiser, Roamer, Lace, Rogue, Shadow, Starfire}"},
    {"CREW { Syseng, 4, 4}", "CREW { Syseng, 20, 20}"},
    {"CREW { Flteng, 4, 4}", "CREW { Flteng, 20, 20}"},
    {"CREW { Medic, 2, 2}", "CREW { Medic, 20, 20}"},
    {"CREW { Marine, 4, 4, 2, 2, 0, 0, 0, 0, 0}", "CREW { Marine, 40, 40, 10, 10, 10, 10, 0, 0, 0}"},
    {"CREW { Guest, 0, 4}", "CREW { Guest, 40, 40}"},
    {"CREW { Prisoner, 4, 4}", "CREW { Prisoner, 40, 40}"},
    {"CRAFTS { fighter, interceptor fighter, demo_fighter.3d, 0, 2}",
     "CRAFTS { fighter, interceptor fighter, demo_fighter.3d, 0, 16}"},
    {"CRAFTS { shuttle, transport, demo_shuttle.3d, 0, 1}", "CRAFTS { shuttle, transport, demo_shuttle.3d, 0, 16}"},
    {"CRAFTS { gv, ground vehicle, demo_atv.3d, 0, 1}", "CRAFTS { gv, ground vehicle, demo_atv.3d, 0, 16}"},
};

struct FullShip {
    std::string error;
    std::vector<uint8_t> state;

    FullShip()
    {
        if (!bench_enter_data_folder()) {
            error = "no demo data (set TALVORN_DATA)";
            return;
        }
        if (ResOpenArchive("RESLIB1A.RES") != GAME_DATA_ARCHIVE || lang_read("LANGUAGE.LNG") != 0) {
            error = "the demo game data or language file does not open";
            return;
        }
        ResMember* member = ResFindMember(GAME_DATA_ARCHIVE, "assets.ini");
        const unsigned char* data = member ? ResReadMember(GAME_DATA_ARCHIVE, member) : nullptr;
        if (!data || member->size < 0) {
            error = "no assets.ini";
            return;
        }
        std::string text(reinterpret_cast<const char*>(data), size_t(member->size));
        const int payload = DigestVerifyBuffer(text.data(), int(text.size()));
        if (payload < 0) {
            error = "assets.ini is not sealed";
            return;
        }
        text.erase(0, size_t(payload));
        for (const auto& [demo, full] : FULL_SHIP) {
            const size_t at = text.find(demo);
            if (at == std::string::npos) {
                error = std::string("the demo carrier has no line ") + demo;
                return;
            }
            text.replace(at, std::string(demo).size(), full);
        }
        asset_class_table.Clear();
        asset_class_table.Parse(text.c_str());
        asset_class_table.ResolveAll();

        papi = papi_reset();
        papi->ship_model = asset_class_table.ClassAt(0)->model;
        papi_new_game(papi, 33);
        if (papi_fighter_count(papi) != 16 || papi_shuttle_count(papi) != 16) {
            error = "the full carrier does not carry 16 craft of a kind";
            return;
        }
        if (!fill_occupants()) {
            error = "an occupant finds no slot or place";
            return;
        }
        for (UnitRecord& u : papi->units) {
            u.state = CRAFT_DEPLOYED;
            u.place_id = 1001;
        }
        for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
            const CrewMember* m = papi_crew_slot(papi, slot);
            if (!m || !m->IsFilled()) {
                error = "crew slot " + std::to_string(slot) + " stays empty";
                return;
            }
        }
        papi->log_line_minutes = 1440;   // no date line written in the timed minutes
        ByteWriter out;
        papi_write_state(papi, out);
        state = out.bytes();
        char scratch[] = "/tmp/papi_tick_XXXXXX";
        if (!mkdtemp(scratch) || chdir(scratch) != 0 || mkdir("save", 0755) != 0) error = "no scratch folder";
    }

    // The guests in their quarters, the prisoners in the detention hold and
    // the intruders spread over the ship's locations.
    static bool fill_occupants()
    {
        for (int i = 0; i < PAPI_OCCUPANTS; ++i) {
            int place = 1 + i;
            while (place < 59 && !papi_ship_location(papi, place)) ++place;
            const int guest = PAPI_FIRST_GUEST + i, prisoner = PAPI_FIRST_PRISONER + i;
            if (papi_add_guest(papi, "Guest", papi_crew_slot(papi, guest)->RestLocation(0)) != guest ||
                papi_add_prisoner(papi, papi_crew_slot(papi, prisoner)->RestLocation(0)) != prisoner ||
                papi_add_intruder(papi, place) != PAPI_FIRST_INTRUDER + i)
                return false;
        }
        return true;
    }
};

FullShip& ship()
{
    static FullShip s;
    return s;
}

// Times a step of the full ship, each run from the same saved state and
// seed, restored outside the timing.
template <typename Step>
void time_from_saved_state(benchmark::State& state, Step step)
{
    FullShip& s = ship();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ByteReader in(s.state.data(), s.state.size());
        if (papi_read_state(papi, in) != 0) {
            state.SkipWithError("the saved state does not load");
            return;
        }
        papi_tick_phase = 0;
        crt_srand(SEED);
        state.ResumeTiming();
        step();
    }
}

void papi_tick_game_minute(benchmark::State& state)
{
    time_from_saved_state(state, [] {
        for (int call = 0; call < 5; ++call) benchmark::DoNotOptimize(papi_tick(papi));
    });
}

void papi_duty_passes_alone(benchmark::State& state)
{
    time_from_saved_state(state, [] { papi_duty_passes(papi); });
}

}  // namespace

BENCHMARK(papi_tick_game_minute)->Unit(benchmark::kMicrosecond);
BENCHMARK(papi_duty_passes_alone)->Unit(benchmark::kMicrosecond);
