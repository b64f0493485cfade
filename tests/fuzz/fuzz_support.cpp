// The table of fuzz targets and the work folder they share.
#include "tests/fuzz/fuzz_targets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

const FuzzTargetInfo fuzz_targets[] = {
    {"zksetup", fuzz_zksetup},     {"archive", fuzz_archive},   {"zip", fuzz_zip},
    {"digest", fuzz_digest},       {"sealed", fuzz_sealed},     {"profile", fuzz_profile},
    {"settings", fuzz_settings},   {"keybinding", fuzz_keybinding}, {"lang", fuzz_lang},
    {"objclass", fuzz_objclass},   {"objdefs", fuzz_objdefs},   {"connect", fuzz_connect},
    {"model", fuzz_model},         {"tga", fuzz_tga},           {"bmp", fuzz_bmp},
    {"image", fuzz_image},         {"hlsl", fuzz_hlsl},         {"shader_asm", fuzz_shader_asm},
    {"wav", fuzz_wav},             {"mp3", fuzz_mp3},
    {"texturedb", fuzz_texturedb},
    {"animlist", fuzz_animlist},   {"anim", fuzz_anim},         {"3dm", fuzz_3dm},
    {"skybox", fuzz_skybox},
    {"assets", fuzz_assets},
    {"mission", fuzz_mission},     {"strings", fuzz_strings},   {"script", fuzz_script},
    {"systems", fuzz_systems},     {"items", fuzz_items},       {"navchart", fuzz_navchart},
    {"navdata", fuzz_navdata},     {"soundfx", fuzz_soundfx},   {"lbases", fuzz_lbases},
    {"loadouts", fuzz_loadouts},   {"itemmgr", fuzz_itemmgr},   {"fpgear", fuzz_fpgear},
    {"markets", fuzz_markets},
    {"des", fuzz_des},
    {"profile_slot", fuzz_profile_slot}, {"entity", fuzz_entity},

    {"scene", fuzz_scene},

    {"saved_object", fuzz_saved_object},

    {"zksfx", fuzz_zksfx},
    {"waypoints", fuzz_waypoints},

    {"savegame", fuzz_savegame},


    {"menutext", fuzz_menutext},

    {"papi_lists", fuzz_papi_lists},

    // The terrain engine's definition files.
    {"ptetypes", fuzz_ptetypes},
    {"ptedefs", fuzz_ptedefs},
    {"pteobjects", fuzz_pteobjects},
    {"ptescene", fuzz_ptescene},

    // The planet height grids and the ground textures' raw maps.
    {"pte_grid", fuzz_pte_grid},
    {"pte_rawmap", fuzz_pte_rawmap},

    // The crater stamps of the tile map.
    {"pcr", fuzz_pcr},

    // The transition masks, the sky colour table and the star list.
    {"pte_masks", fuzz_pte_masks},
    {"skytable", fuzz_skytable},
    {"stars", fuzz_stars},

    // The coastal height table and the gas map.
    {"coastheight", fuzz_coastheight},
    {"gasmap", fuzz_gasmap},

    // The clip reader of the cutscene video.
    {"video", fuzz_video},

    // The explosion definitions read into a model.
    {"zkxpl", fuzz_zkxpl},

    // The player profile's saved game, behind its digest.
    {"papi_save", fuzz_papi_save},

    // The first-person character's saved record.
    {"fpchar", fuzz_fpchar},

    // The world save's visitor lists.
    {"visitors", fuzz_visitors},

    // The event log as the Commlink reads it.
    {"eventlog", fuzz_eventlog},
};
const size_t fuzz_target_count = sizeof fuzz_targets / sizeof fuzz_targets[0];

bool fuzz_in_fuzzer = false;

namespace {

// A folder in memory where the system has one (no disk write or sync per
// input, however the reader writes), else the temporary folder.
std::filesystem::path work_parent()
{
    std::error_code ec;
    if (!std::getenv("TALVORN_FUZZ_ON_DISK") && std::filesystem::is_directory("/dev/shm", ec) &&
        access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct WorkFolder {
    std::string path;
    WorkFolder()
    {
        std::string pattern = (work_parent() / "talvorn-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
            std::perror("fuzz work folder");
            std::abort();
        }
        path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& fuzz_work_folder()
{
    static WorkFolder folder;
    return folder.path;
}

bool fuzz_write_file(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = fuzz_work_folder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    return std::fclose(f) == 0 && ok;
}
