// Model preloading: at graphics start-up every model of the game's Models
// folder, or only the person body models, is loaded once and kept until
// shutdown, so that later loads of the same files find their meshes ready
// instead of reading them in the middle of play.

#include "vxflight/people/people.h"

#include <cctype>
#include <new>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "engine/models/model_instance.h"
#include "host/win/files.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/restart.h"

std::vector<ModelInstance*> preloaded_models;
std::vector<ModelInstance*> preloaded_crew_models;

const char* const crew_preload_models[CREW_PRELOAD_MODELS] = {
    "marine_infantry.3d", "marine_rforce.3d", "marine_eforce.3d", "marine_aforce.3d", "marine_sforce.3d",
    "pilot_female.3d",    "pilot_male.3d",    "marine_ecorps.3d", "marine_mcorps.3d", "officer_fcmdr.3d",
    "officer_mcmdr.3d",   "crew_medic.3d",    "crew_fengineer.3d", "crew_sengineer.3d", "officer_ce.3d",
    "officer_co.3d",      "officer_fo.3d",    "officer_cmo.3d",   "officer_mo.3d",     "officer_no.3d",
    "officer_re.3d",      "officer_to.3d",
};

namespace {

void set_busy(bool on)
{
    if (g_renderer) g_renderer->SetBusy(on);
}

void show_progress(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    restart_progress(msg_lookup("PRELOADING_MODELS"), upper.c_str());
}

// A failed allocation keeps its place in the list as a null entry.
ModelInstance* load(const std::string& file)
{
    return new (std::nothrow) ModelInstance(file.c_str(), nullptr, 0);
}

void free_list(std::vector<ModelInstance*>& list)
{
    for (ModelInstance* m : list) delete m;
    list.clear();
}

}  // namespace

void models_preload_all()
{
    const std::string& base = game_folder();
    const std::string folder = (base.empty() ? std::string() : base + "\\") + "Models\\";
    std::vector<FilesEntry> files;
    files_list((folder + "*.3D").c_str(), files);
    set_busy(true);
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].is_folder) continue;
        preloaded_models.push_back(load(folder + files[i].name));
        // The search has moved on: the screen names the file it found next.
        show_progress(files[i + 1 < files.size() ? i + 1 : i].name);
    }
    set_busy(false);
}

void models_preload_crew()
{
    set_busy(true);
    for (const char* name : crew_preload_models) {
        show_progress(name);
        preloaded_crew_models.push_back(load(name));
    }
    set_busy(false);
}

void models_preload_at_startup()
{
    if (settings_preload_models()) models_preload_all();
    else if (settings_preload_skel_models()) models_preload_crew();
}

void models_free_folder_list()
{
    free_list(preloaded_models);
}

void models_free_crew_list()
{
    free_list(preloaded_crew_models);
}
