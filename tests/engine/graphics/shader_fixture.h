#pragma once
// A renderer (the global one) over archives of a temporary folder that hold
// the demo data's shader programs, shader textures and sky boxes, or a part
// of them; on the recording null device or on the OpenGL device in a hidden
// window. The shader manager is put back as new after each test.

#include <SDL2/SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/effects/scenelight.h"
#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/shadermanager.h"
#include "host/win/files.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

namespace stest {

inline std::vector<std::string> folder_files(const std::string& folder)
{
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

// The demo data's engine archive folder.
inline std::string demo_reslib4() { return testenv::data_dir() + "/res/reslib4"; }

// The shader programs of the demo data, by file name.
inline std::vector<std::string> demo_programs() { return folder_files(demo_reslib4() + "/shaders"); }

// The shader textures and sky boxes the demo data ships.
inline std::vector<std::string> demo_textures()
{
    std::vector<std::string> out = {"normalizer_128.dds", "normalizer_256.dds", "normalizer_512.dds",
                                    "ExtPlanetCloudMap.png", "envmapSpec.png", "skybox.ini"};
    for (const char* sky : {"sky_null", "sky_earth", "sky_vega", "sky_sirius"}) {
        for (const char* s : {"_BK", "_FR", "_LF", "_RT", "_DN", "_UP"}) out.push_back(std::string(sky) + s + ".png");
        out.push_back(std::string(sky) + ".dds");
    }
    return out;
}

class ShaderArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        ResCloseAll();
        ResClearSetup();
        file("reslib4/resinfo.txt", "x");
        file("reslib2/resinfo.txt", "x");
        add_files();
        file("zksetup.ini",
             "[RESOURCE]\r\narchive = reslib2\r\ndirectory = reslib2\\\r\ninclude = *.*\r\n"
             "archive = reslib4\r\ndirectory = reslib4\\ /s\r\ninclude = *.*\r\n");
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        reset_manager();
        logged().clear();
        EngineLog::SetObserver([](const char* m) { logged().push_back(m); });
    }
    void TearDown() override
    {
        EngineLog::SetObserver(nullptr);
        release_renderer();
        reset_manager();
        ResCloseAll();
        ResClearSetup();
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }
    // What each test puts into the archives: by default every shipped
    // program and texture in "RESLIB4.RES".
    virtual void add_files()
    {
        for (const std::string& p : demo_programs())
            if (!skipped.count(p)) copy_demo("shaders/" + p, "reslib4/shaders/" + p);
        for (const std::string& t : demo_textures())
            if (!skipped.count(t)) copy_demo(t, "reslib4/" + t);
    }
    void copy_demo(const std::string& from, const std::string& to)
    {
        std::string bytes;
        ASSERT_TRUE(testenv::read_file(demo_reslib4() + "/" + from, bytes)) << from << ": build the demo data";
        file(to, bytes);
    }
    void file(const std::string& rel, const std::string& bytes)
    {
        const std::string path = dir_ / rel;
        ASSERT_TRUE(files_make_folders(path.substr(0, path.find_last_of('/')).c_str()));
        ASSERT_TRUE(testenv::write_file(path, bytes));
    }
    // The global renderer on a null device of these shader versions; device
    // creation builds the shader table.
    void build_null(uint32_t vs = gpu::vs_version(2, 0), uint32_t ps = gpu::ps_version(2, 0))
    {
        release_renderer();
        gpu::NullConfig cfg;
        cfg.vertex_shader = vs;
        cfg.pixel_shader = ps;
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(cfg))));
        make_renderer(nullptr);
    }
    // The global renderer on the OpenGL device in a hidden window.
    void build_gl(int width = 96, int height = 96)
    {
        release_renderer();
        if (!window_) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            window_ = SDL_CreateWindow("shader tests", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            ASSERT_NE(window_, nullptr) << SDL_GetError();
        }
        SDL_SetWindowSize(window_, width, height);
        gpu::Object* object = gpu::create_object();
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(object)));
        make_renderer(window_);
    }
    // The renderer's device going gives back all the manager made on it (the
    // table, the glow targets, the skinning set); a table released before
    // that would leave the glow targets to the next device.
    void release_renderer()
    {
        ShaderManager::Instance()->SetSkyBox(nullptr);
        if (renderer) {
            if (g_renderer == renderer.get()) g_renderer = nullptr;
            renderer.reset();
        }
        ShaderManager::Instance()->ReleaseShaderTable();
        AdapterList::Clear();
    }
    // The manager as it is made, with the scene light's defaults.
    static void reset_manager()
    {
        ShaderManager* m = ShaderManager::Instance();
        m->ReleaseShaderTable();
        m->lightingLevel = 2;
        m->tablePath = 0;
        m->initialised = false;
        m->filterMode = 0;
        m->skyBox = nullptr;
        m->meshFilter = false;
        m->environmentMap = true;
        m->SetRimColour(0, 0, 0);
        SceneLight* l = SceneLight::Instance();
        l->SetDirection(Vector4(1, 1, 0));
        l->SetColour(0.91f, 0.98f, 0.99f);
        l->SetColourAlpha(1.0f);
        l->ambient[0] = l->ambient[1] = l->ambient[2] = 0.2f;
    }
    gpu::Device* dev() { return renderer->device; }
    // The engine log's messages since the test began.
    static std::vector<std::string>& logged()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static bool was_logged(const std::string& message)
    {
        for (const std::string& m : logged())
            if (m == message) return true;
        return false;
    }
    int count(const std::string& name)
    {
        int n = 0;
        for (const gpu::CallRecord& c : dev()->calls) n += c.name == name;
        return n;
    }

    std::set<std::string> skipped;  // demo files left out of the archives
    std::unique_ptr<D3DDisplayDevice> renderer;
    testenv::TempDir dir_{"Shaders"};

private:
    void make_renderer(SDL_Window* window)
    {
        renderer = std::make_unique<D3DDisplayDevice>(0);
        g_renderer = renderer.get();
        renderer_sleep_ms = [](uint32_t) {};
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
    }
    std::string old_cwd_;
    inline static SDL_Window* window_ = nullptr;
};

}  // namespace stest
