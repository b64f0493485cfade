// Fuzz target of the player profile's saved game: the bytes are the payload
// of "save\player0.sgd", sealed by the harness so that the reader gets past
// the digest line to the stamp, the player asset state, the event log and
// the world save. A file that loads is saved again.
//
// The sealed bytes go to the reader as the bytes it would read from the
// file (a stand-in file is there for it to remove). A damaged file is kept
// under the first of nine names that is free: the input's length (mod 10)
// chooses how many of them are taken before the read (9: all, and the file
// stays where it is), exactly those and no others, so that what an input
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

bool there(const char* name) { return access(name, F_OK) == 0; }

// The files of the profile folder the reader looks at, as this process left
// them: the stand-in of the read file and the nine names of the copies.
// The reader only asks whether a name is there, so an input's folder is
// made by changing what differs from the last one's, not by a make or a
// removal of each name every input (a dozen system calls).
struct ProfileFolder {
    bool stand_in = false;
    bool taken[DAMAGED_NAMES] = {};

    // The stand-in there and the first `count` names taken, no others.
    void prepare(int count)
    {
        if (!stand_in) make_file("save/player0.sgd");
        stand_in = true;
        for (int n = 0; n < DAMAGED_NAMES; ++n) {
            const bool wanted = n < count;
            if (wanted && !taken[n]) make_file(damaged_name(n).c_str());
            if (!wanted && taken[n]) unlink(damaged_name(n).c_str());
            taken[n] = wanted;
        }
    }

    // After a damaged file: the reader kept it under the first free name
    // and removed the stand-in, or left both as they were.
    void after_damaged(int count)
    {
        if (count < DAMAGED_NAMES) taken[count] = there(damaged_name(count).c_str());
        stand_in = there("save/player0.sgd");
    }
};

}  // namespace

FUZZ_TARGET(papi_save)
{
    fuzz_work_folder();
    static ProfileFolder folder;
    static const bool made = files_make_folders("save");
    (void)made;
    // Sealed in memory, in storage kept between inputs.
    static std::string sealed;
    DigestSealInto(sealed, data, size);
    const int taken = int(size % (DAMAGED_NAMES + 1));
    folder.prepare(taken);

    bool (*const world_save)() = papi_world_save_hook;
    papi_world_save_hook = no_world_save;
    PlayerAssets* p = new PlayerAssets;
    const int16_t loaded = papi_load_game_bytes(p, 0, sealed);
    if (loaded == 0) papi_save_game(p, 1);
    delete p;
    papi_world_save_hook = world_save;
    market_table.markets.clear();
    // The working files and the saved profile come only from a file that
    // is not damaged: removed directly, by the names the game gave them in
    // this fresh folder (a look-up of each through the game's file layer was
    // a tenth of a call).
    if (loaded == PAPI_LOAD_DAMAGED) folder.after_damaged(taken);
    else
        for (const char* name : {"save/player.log", "save/player.sav", "save/player1.sgd"}) unlink(name);
    return 0;
}
