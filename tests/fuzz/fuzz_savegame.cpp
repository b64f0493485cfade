// Fuzz target of the world saved game: the input is a whole "player.sav"
// image, read by the loader against the demo universe's tables (classes,
// definitions, regions and their scene files from the built demo data);
// whatever it built is torn down after each call, and the tables are read
// afresh for each call (other targets free them). Without the demo data
// (TALVORN_DATA_DIR, at build time or in the environment) it reads nothing.
#include "tests/fuzz/fuzz_targets.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/texture_load.h"
#include "engine/models/model_instance.h"
#include "host/zip/zip_writer.h"
#include "platform/resource.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/restart.h"

namespace {

std::string demo_data()
{
    if (const char* env = std::getenv("TALVORN_DATA_DIR")) return env;
#ifdef TALVORN_DATA_DIR
    return TALVORN_DATA_DIR;
#else
    return {};
#endif
}

std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A folder `to` of links to the files of `from` (its subfolders made alike),
// each under its name in lower case, to the file the game's lookup of that
// name finds (the name as written, else the first of its blind-case matches).
// The archive index keeps its names in lower case, and a file on disk under
// another case has its whole folder read at every open.
bool mirror_in_lower_case(const std::string& from, const std::string& to)
{
    if (mkdir(to.c_str(), 0700) != 0) return false;
    DIR* dir = opendir(from.c_str());
    if (!dir) return false;
    std::map<std::string, std::string> names;  // lower case -> the name on disk
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string key = lower(name);
        auto [at, added] = names.emplace(key, name);
        if (!added && at->second != key && (name == key || name < at->second)) at->second = name;
    }
    closedir(dir);
    for (const auto& [key, name] : names) {
        const std::string source = from + "/" + name, link = to + "/" + key;
        struct stat st;
        if (stat(source.c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode) ? !mirror_in_lower_case(source, link) : symlink(source.c_str(), link.c_str()) != 0)
            return false;
    }
    return true;
}

// An archive read whole: every member of its index under its key, with the
// bytes the index reads for it, in the order of the keys.
using ArchiveImage = std::vector<std::pair<std::string, std::string>>;

bool read_archive(const char* archive, ArchiveImage* out)
{
    const int handle = ResOpenArchive(archive);
    if (handle <= 0) return false;
    std::vector<std::string> keys;
    for (const char* key = ResFindFirst(handle, "*"); key; key = ResFindNext(handle)) keys.emplace_back(key);
    for (const std::string& key : keys) {
        ResMember* m = ResFindMember(handle, key.c_str());
        const unsigned char* bytes = m ? ResReadMember(handle, m) : nullptr;
        if (!bytes) return false;
        out->emplace_back(key, std::string(reinterpret_cast<const char*>(bytes), size_t(m->size)));
    }
    return true;
}

// The archives that set-up file declares, each read whole.
bool read_archives(const char* setup_file, std::initializer_list<const char*> archives,
                   std::vector<ArchiveImage>* out)
{
    ResCloseAll();
    ResClearSetup();
    bool ok = ResReadSetupFile(setup_file);
    for (const char* archive : archives) {
        out->emplace_back();
        ok = ok && read_archive(archive, &out->back());
    }
    ResCloseAll();
    ResClearSetup();
    return ok;
}

// The work folder's copies of the demo archives' folders (links in lower
// case), each archive then packed into one stored zip, and the set-up file
// that names the zips, once. A folder archive opens and measures a file for
// every model an object loads; the zips are read from memory. The zips are
// read back through the archive layer before the first input: the loader
// must find the very names and bytes the folders give it.
bool demo_folder_ready()
{
    static const bool ready = [] {
        const std::string data = demo_data();
        if (data.empty()) return false;
        fuzz_work_folder();
        const std::string a = data + "/res/reslib1a", b = data + "/res/reslib4";
        if (access((a + "/objdefs.dat").c_str(), R_OK) != 0) return false;
        if (!mirror_in_lower_case(a, "reslib1a") || !mirror_in_lower_case(b, "reslib4")) return false;
        const char folders[] = "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = reslib1a\\\ninclude = *.*\n"
                               "archive = RESLIB4.RES\ndirectory = reslib4\\ /s\ninclude = *.*\n";
        const char setup[] = "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = reslib1a.zip\ninclude = *.*\n"
                             "archive = RESLIB4.RES\ndirectory = reslib4.zip\ninclude = *.*\n";
        std::vector<ArchiveImage> images, zipped;
        if (!fuzz_write_file("folders.ini", reinterpret_cast<const uint8_t*>(folders), sizeof folders - 1) ||
            !read_archives("folders.ini", {"RESLIB1A.RES", "RESLIB4.RES"}, &images))
            return false;
        const char* const zips[] = {"reslib1a.zip", "reslib4.zip"};
        for (size_t i = 0; i < images.size(); ++i) {
            ZipWriter zip;
            for (const auto& [key, bytes] : images[i])
                if (!zip.add(key, bytes, ZipWriter::Stored)) return false;
            const std::string made = zip.finish();
            if (!fuzz_write_file(zips[i], reinterpret_cast<const uint8_t*>(made.data()), made.size())) return false;
        }
        if (!fuzz_write_file("savegame.ini", reinterpret_cast<const uint8_t*>(setup), sizeof setup - 1)) return false;
        if (!read_archives("savegame.ini", {"RESLIB1A.RES", "RESLIB4.RES"}, &zipped) || zipped != images) {
            std::fprintf(stderr, "savegame fuzz target: the zipped demo archives do not read as their folders\n");
            std::abort();
        }
        return true;
    }();
    return ready;
}

// The demo tables in place for one call, and everything gone after it.
class DemoTables {
public:
    DemoTables() : log_(DebugLog), renderer_archive_(renderer_primary_archive)
    {
        DebugLog = nullptr;
        ResCloseAll();
        ResClearSetup();
        std::string error;
        ok_ = ResReadSetupFile("savegame.ini") && ResOpenArchive("RESLIB1A.RES") > 0;
        renderer_primary_archive = ok_ ? ResOpenArchive("RESLIB4.RES") : 0;
        ok_ = ok_ && renderer_primary_archive > 0 && objclass_load("objclass.dat", &error) == 0 &&
              objdefs_load("objdefs.dat", &error) >= 0 && connect_load("connect.dat", &error) == 0;
        craft_slots_setup();
    }
    ~DemoTables()
    {
        restart_flush();
        craft_slots_release();
        connect_free();
        objdefs_free();
        object_classes_free();
        while (flush_model_groups()) {
        }
        ResCloseAll();
        ResClearSetup();
        renderer_primary_archive = renderer_archive_;
        DebugLog = log_;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* log_;
    int renderer_archive_;
    bool ok_ = false;
};

// The model files of the renderer's archive, one more at each input until
// all are kept for the process. A mesh is shared by every node that reads the
// same part of the same file and lives while one holds it; with these
// holders, the models an input's objects and scenes load take the meshes
// already read (as a second object of a class does in the game) instead of
// reading, animating and preparing each again. The files are the archive's:
// no input changes them. Each is read and freed first (the meshes' release,
// which kept meshes no longer reach), then read and kept. One file an input:
// reading many in one call wraps the 8-bit edge counters of the reader's
// short loops (an edge run 256 times reads as not run). libFuzzer runs an
// input that keeps memory a second time to look for a leak, without counting
// that run's edges: the same bytes again keep nothing (which ends the check
// there), or the file read in it would go uncounted.
void keep_next_demo_mesh(const uint8_t* data, size_t size)
{
    static std::vector<std::string>* const names = [] {
        auto* found = new std::vector<std::string>;
        for (const char* key = ResFindFirst(renderer_primary_archive, "*"); key;
             key = ResFindNext(renderer_primary_archive)) {
            const std::string name = lower(key);
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".3d") == 0) found->push_back(key);
        }
        return found;
    }();
    static auto* const kept = new std::vector<ModelInstance*>;
    static auto* const last = new std::string;
    const char* const bytes = reinterpret_cast<const char*>(data);
    if (kept->size() >= names->size() || last->compare(0, std::string::npos, bytes, size) == 0) return;
    last->assign(bytes, size);
    const char* name = (*names)[kept->size()].c_str();
    for (int pass = 0; pass < 2; ++pass) {
        auto* model = new ModelInstance;
        model->LoadModel(name, nullptr, 0);
        if (pass == 0)
            delete model;
        else
            kept->push_back(model);
    }
}

}  // namespace

FUZZ_TARGET(savegame)
{
    if (!demo_folder_ready()) return 0;
    std::string error;
    if (fuzz_in_fuzzer) {
        // A libFuzzer program runs this target alone: the archives and the
        // tables stay open from input to input, and only the world each
        // input built is torn down.
        static DemoTables* const kept = new DemoTables;
        if (!kept->ok()) return 0;
        // Not at the first, empty call, whose edges libFuzzer does not count.
        if (size > 0) keep_next_demo_mesh(data, size);
        // A refused image is torn down by the loader itself; only a world
        // that loaded is flushed (two resets of every craft slot per input
        // were half the time of a run).
        if (load_world_image(data, size, &error)) restart_flush();
        return 0;
    }
    DemoTables tables;
    if (!tables.ok()) return 0;
    load_world_image(data, size, &error);
    return 0;
}
