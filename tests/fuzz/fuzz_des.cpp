// Fuzz target of the Miscon screen's scenario descriptions ("*.DES"): the
// input is the member "fuzz.des" of a one-folder archive, listed through
// read_scenario_des and read as the description page reads it.
#include <filesystem>
#include <string>

#include "frontend/miscon.h"
#include "platform/resource.h"
#include "tests/fuzz/fuzz_targets.h"
#include "vxflight/shell/vxflight.h"

FUZZ_TARGET(des)
{
    // The folder and the set-up file naming it, once.
    static const bool folder_ready = [] {
        std::error_code ec;
        std::filesystem::create_directories(fuzz_work_folder() + "/des", ec);
        const std::string setup = "[RESOURCE]\narchive = DES.RES\ndirectory = des\\\ninclude = *.*\n";
        return fuzz_write_file("des.ini", reinterpret_cast<const uint8_t*>(setup.data()), setup.size());
    }();
    if (!folder_ready || !fuzz_write_file("des/fuzz.des", data, size)) return 0;
    ResCloseAll();
    ResClearSetup();
    const int saved = archive_handles[0];
    if (ResReadSetupFile((fuzz_work_folder() + "/des.ini").c_str())) {
        archive_handles[0] = ResOpenArchive("DES.RES");
        read_scenario_des("fuzz.des");
        scenario_list.entries.clear();
    }
    const ScenarioText text = parse_scenario_des(reinterpret_cast<const char*>(data), size);
    (void)text;
    archive_handles[0] = saved;
    ResCloseAll();
    ResClearSetup();
    return 0;
}
