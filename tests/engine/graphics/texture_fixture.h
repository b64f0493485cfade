#pragma once
// A renderer on the null device over archives of a temporary folder:
// "RESLIB4.RES", "RESLIB2.RES", "RESLIB1A.RES" and "RESLIB3.RES" as folders,
// with small TGA pictures written by the fixture.

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/win/files.h"
#include "platform/resource.h"
#include "tests/engine/graphics/renderer_fixture.h"
#include "tests/support/testenv.h"

namespace rtest {

// A 32-bit uncompressed TGA, rows top-down, pixels as ARGB words.
inline std::string tga32(int w, int h, const std::vector<uint32_t>& argb)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(w & 0xFF);
    out[13] = char(w >> 8);
    out[14] = char(h & 0xFF);
    out[15] = char(h >> 8);
    out[16] = 32;
    out[17] = 0x28;  // top-left origin, 8 alpha bits
    for (uint32_t p : argb) {
        out += char(p & 0xFF);
        out += char((p >> 8) & 0xFF);
        out += char((p >> 16) & 0xFF);
        out += char(p >> 24);
    }
    return out;
}

// A picture whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | 0x40.
inline std::vector<uint32_t> ramp(int w, int h)
{
    std::vector<uint32_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.push_back(0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40u);
    return p;
}

class ArchiveRenderer : public NullRenderer {
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        ResCloseAll();
        ResClearSetup();
        for (const char* a : {"reslib1a", "reslib2", "reslib3", "reslib4"}) file(std::string(a) + "/resinfo.txt", "x");
        add_files();
        file("zksetup.ini",
             "[RESOURCE]\r\narchive = reslib1\r\ndirectory = reslib1a\\\r\ninclude = *.*\r\n"
             "archive = reslib2\r\ndirectory = reslib2\\\r\ninclude = *.*\r\n"
             "archive = reslib3\r\ndirectory = reslib3\\\r\ninclude = *.*\r\n"
             "archive = reslib4\r\ndirectory = reslib4\\\r\ninclude = *.*\r\n");
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        build();
        renderer->SetTextureArchives(ResOpenArchive("RESLIB1A.RES"), ResOpenArchive("RESLIB3.RES"));
    }
    void TearDown() override
    {
        NullRenderer::TearDown();
        ResCloseAll();
        ResClearSetup();
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }
    // Files each test case puts into the archives before the renderer opens them.
    virtual void add_files()
    {
        file("reslib4/ramp.tga", tga32(16, 8, ramp(16, 8)));
        file("reslib4/Other.TGA", tga32(4, 4, ramp(4, 4)));
        file("reslib4/TextureDB.ini", "# name A B C N\r\n\r\nMixed.TGA T f TRUE 1\r\nramp.tga false true f 7\r\n");
        file("reslib4/mixed.tga", tga32(4, 4, ramp(4, 4)));
        file("reslib1a/cursor01.tga", tga32(32, 32, ramp(32, 32)));
    }
    void file(const std::string& rel, const std::string& bytes)
    {
        const std::string path = dir_ / rel;
        ASSERT_TRUE(files_make_folders(path.substr(0, path.find_last_of('/')).c_str()));
        ASSERT_TRUE(testenv::write_file(path, bytes));
    }
    TextureRecord* rec(int id) { return static_cast<TextureRecord*>(renderer->GetTextureRecord(id)); }
    // The ARGB pixels of render target 0.
    std::vector<uint32_t> screen()
    {
        std::vector<uint32_t> px;
        gpu::Surface* rt = nullptr;
        if (gpu::succeeded(dev()->get_render_target(0, &rt))) {
            dev()->read_back(rt, px);
            rt->release();
        }
        return px;
    }
    std::vector<uint32_t> pixels(int id)
    {
        std::vector<uint32_t> px;
        TextureRecord* r = rec(id);
        if (!r) return px;
        if (gpu::Surface* s = r->Level0()) {
            dev()->read_back(s, px);
            s->release();
        }
        return px;
    }

    testenv::TempDir dir_{"TexArch"};
    std::string old_cwd_;
};

}  // namespace rtest
