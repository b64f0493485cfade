// Fuzz targets: one function per reader of outside data. Each hands the bytes
// to the reader's parse function and returns 0; a reader must reject any
// input with an error result, never crash, hang, leak or exit. The same
// functions are linked into the libFuzzer programs (fuzz preset) and into the
// replay test, which runs every seed and regression input through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using FuzzTarget = int (*)(const uint8_t* data, size_t size);

struct FuzzTargetInfo {
    const char* name;   // the corpus folder name
    FuzzTarget run;
};

extern const FuzzTargetInfo fuzz_targets[];
extern const size_t fuzz_target_count;

// True in a libFuzzer program (set before its first input), false in the
// replay test: a target may then drop a guard that only slows the run.
extern bool fuzz_in_fuzzer;

// A temporary folder made once per process (in memory where possible) and made the working folder, for
// readers that read or write files by name.
const std::string& fuzz_work_folder();
// Writes the bytes to a file of that name in the work folder; false on failure.
bool fuzz_write_file(const char* name, const uint8_t* data, size_t size);

int fuzz_zksetup(const uint8_t* data, size_t size);
int fuzz_archive(const uint8_t* data, size_t size);
int fuzz_zip(const uint8_t* data, size_t size);
int fuzz_digest(const uint8_t* data, size_t size);
int fuzz_sealed(const uint8_t* data, size_t size);
int fuzz_profile(const uint8_t* data, size_t size);
int fuzz_settings(const uint8_t* data, size_t size);
int fuzz_keybinding(const uint8_t* data, size_t size);
int fuzz_lang(const uint8_t* data, size_t size);
int fuzz_objclass(const uint8_t* data, size_t size);
int fuzz_objdefs(const uint8_t* data, size_t size);
int fuzz_connect(const uint8_t* data, size_t size);
int fuzz_model(const uint8_t* data, size_t size);
int fuzz_tga(const uint8_t* data, size_t size);
int fuzz_bmp(const uint8_t* data, size_t size);
int fuzz_image(const uint8_t* data, size_t size);
int fuzz_hlsl(const uint8_t* data, size_t size);
int fuzz_shader_asm(const uint8_t* data, size_t size);
int fuzz_wav(const uint8_t* data, size_t size);
int fuzz_mp3(const uint8_t* data, size_t size);
int fuzz_texturedb(const uint8_t* data, size_t size);
int fuzz_animlist(const uint8_t* data, size_t size);
int fuzz_anim(const uint8_t* data, size_t size);
int fuzz_3dm(const uint8_t* data, size_t size);
int fuzz_skybox(const uint8_t* data, size_t size);
int fuzz_assets(const uint8_t* data, size_t size);

// The mission files: the mission file's sections, the string table, and the
// scripts checked and run block by block (fuzz_mission.cpp).
int fuzz_mission(const uint8_t* data, size_t size);
int fuzz_strings(const uint8_t* data, size_t size);
int fuzz_script(const uint8_t* data, size_t size);
// The asset manager's game-data files and the saved markets block.
int fuzz_systems(const uint8_t* data, size_t size);
int fuzz_items(const uint8_t* data, size_t size);
int fuzz_navchart(const uint8_t* data, size_t size);
int fuzz_navdata(const uint8_t* data, size_t size);
int fuzz_soundfx(const uint8_t* data, size_t size);
int fuzz_lbases(const uint8_t* data, size_t size);
int fuzz_loadouts(const uint8_t* data, size_t size);
int fuzz_itemmgr(const uint8_t* data, size_t size);
int fuzz_fpgear(const uint8_t* data, size_t size);
int fuzz_markets(const uint8_t* data, size_t size);
// The Miscon screen's scenario descriptions.
int fuzz_des(const uint8_t* data, size_t size);
// The front end's files: the saved-game slots and the entity definitions.
int fuzz_profile_slot(const uint8_t* data, size_t size);
int fuzz_entity(const uint8_t* data, size_t size);

// The asset object's saved message, event and location lists.
int fuzz_papi_lists(const uint8_t* data, size_t size);

// The region scene files, read with and without a fixture region (fuzz_scene.cpp).
int fuzz_scene(const uint8_t* data, size_t size);


// The saved world's object records, 'D' and 'C' (fuzz_saved_object.cpp).
int fuzz_saved_object(const uint8_t* data, size_t size);


// The effect definitions "zksfx.ini".
int fuzz_zksfx(const uint8_t* data, size_t size);

// The saved game's waypoint sets (fuzz_waypoints.cpp).
int fuzz_waypoints(const uint8_t* data, size_t size);

// The world saved game, read against the demo universe's tables
// (fuzz_savegame.cpp).
int fuzz_savegame(const uint8_t* data, size_t size);

// The pop-up menu text (fuzz_menutext.cpp).
int fuzz_menutext(const uint8_t* data, size_t size);

// The terrain engine's definition files (fuzz_terrain.cpp).
int fuzz_ptetypes(const uint8_t* data, size_t size);
int fuzz_ptedefs(const uint8_t* data, size_t size);
int fuzz_pteobjects(const uint8_t* data, size_t size);
int fuzz_ptescene(const uint8_t* data, size_t size);

// The planet height grids and the ground textures' raw maps (fuzz_pte_grids.cpp).
int fuzz_pte_grid(const uint8_t* data, size_t size);
int fuzz_pte_rawmap(const uint8_t* data, size_t size);

// The crater stamps of the tile map (fuzz_pte_grids.cpp).
int fuzz_pcr(const uint8_t* data, size_t size);

// The transition masks, the sky colour table and the star list
// (fuzz_pte_grids.cpp).
int fuzz_pte_masks(const uint8_t* data, size_t size);
int fuzz_skytable(const uint8_t* data, size_t size);
int fuzz_stars(const uint8_t* data, size_t size);

// The coastal height table and the gas map (fuzz_pte_grids.cpp).
int fuzz_coastheight(const uint8_t* data, size_t size);
int fuzz_gasmap(const uint8_t* data, size_t size);

// The clip reader of the cutscene video (fuzz_video.cpp).
int fuzz_video(const uint8_t* data, size_t size);

// The explosion definitions read into a model (fuzz_zkxpl.cpp).
int fuzz_zkxpl(const uint8_t* data, size_t size);

// The player profile's saved game, behind its digest (fuzz_papi_save.cpp).
int fuzz_papi_save(const uint8_t* data, size_t size);

// The first-person character's saved record (fuzz_fpchar.cpp).
int fuzz_fpchar(const uint8_t* data, size_t size);

// The world save's visitor lists (fuzz_visitors.cpp).
int fuzz_visitors(const uint8_t* data, size_t size);

// The event log as the Commlink reads and wraps it (fuzz_eventlog.cpp).
int fuzz_eventlog(const uint8_t* data, size_t size);
