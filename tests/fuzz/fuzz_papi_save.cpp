// Fuzz target of the player profile's saved game: the bytes are the payload
// of "save\player0.sgd", sealed by the harness so that the reader gets past
// the digest line to the stamp, the player asset state, the event log and
// the world save. A file that loads is saved again.
//
// The sealed bytes go to the reader as the bytes it would read from the
// file (a stand-in file is there for it to remove). A damaged file is kept
// under the first of nine names that is free: the input's length (mod 10)
// chooses how many of them are taken before the read (9: all, and the file
// stays where it is), and all are removed after it, so that what an input
// reaches depends on that input alone.
#include "tests/fuzz/fuzz_targets.h"

#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "host/win/files.h"
#include "platform/digest.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_save.h"

namespace {

bool no_world_save() { return true; }

constexpr int DAMAGED_NAMES = 9;

// "save/player0.sgd.damaged", then ".damaged2" ... ".damaged9", as the
// reader names the copies it keeps.
const std::string& damaged_name(int n)
{
    static const std::string names[DAMAGED_NAMES] = {
        "save/player0.sgd.damaged",  "save/player0.sgd.damaged2", "save/player0.sgd.damaged3",
        "save/player0.sgd.damaged4", "save/player0.sgd.damaged5", "save/player0.sgd.damaged6",
        "save/player0.sgd.damaged7", "save/player0.sgd.damaged8", "save/player0.sgd.damaged9"};
    return names[n];
}

// Makes the file there (empty when it was not).
void make_file(const char* name)
{
    const int fd = open(name, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
}

}  // namespace

FUZZ_TARGET(papi_save)
{
    fuzz_work_folder();
    files_make_folders("save");
    // Sealed in memory, in storage kept between inputs.
    static std::string sealed;
    DigestSealInto(sealed, data, size);
    make_file("save/player0.sgd");
    const int taken = int(size % (DAMAGED_NAMES + 1));
    for (int n = 0; n < taken; ++n) make_file(damaged_name(n).c_str());

    bool (*const world_save)() = papi_world_save_hook;
    papi_world_save_hook = no_world_save;
    PlayerAssets* p = new PlayerAssets;
    if (papi_load_game_bytes(p, 0, sealed) == 0) papi_save_game(p, 1);
    delete p;
    papi_world_save_hook = world_save;
    market_table.markets.clear();
    // The files the call may have made, by the names the game gave them in
    // this fresh folder: removed directly (a look-up of each through the
    // game's file layer, most of them absent, was a tenth of a call). The
    // stand-in of the read file stays for the next input.
    for (const char* name : {"save/player.log", "save/player.sav", "save/player1.sgd"}) unlink(name);
    for (int n = 0; n < DAMAGED_NAMES; ++n) unlink(damaged_name(n).c_str());
    return 0;
}
