// Fuzz target of the player profile's saved game: the bytes are the payload
// of "save\player0.sgd", sealed by the harness so that the reader gets past
// the digest line to the stamp, the player asset state, the event log and
// the world save. A file that loads is saved again.
#include "tests/fuzz/fuzz_targets.h"

#include <string>

#include <unistd.h>

#include "host/win/files.h"
#include "platform/digest.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_save.h"

namespace {
bool no_world_save() { return true; }
}  // namespace

FUZZ_TARGET(papi_save)
{
    fuzz_work_folder();
    files_make_folders("save");
    // Sealed in memory and written once.
    const std::string sealed = DigestSealBuffer(data, size);
    if (!fuzz_write_file("save/player0.sgd", reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size()))
        return 0;
    bool (*const world_save)() = papi_world_save_hook;
    papi_world_save_hook = no_world_save;
    PlayerAssets* p = new PlayerAssets;
    if (papi_load_game(p, 0) == 0) papi_save_game(p, 1);
    delete p;
    papi_world_save_hook = world_save;
    market_table.markets.clear();
    // The files the call may have made, by the names the game gave them in
    // this fresh folder: removed directly (a look-up of each through the
    // game's file layer, most of them absent, was a tenth of a call).
    for (const char* name : {"save/player.log", "save/player.sav", "save/player0.sgd", "save/player1.sgd"})
        unlink(name);
    return 0;
}
