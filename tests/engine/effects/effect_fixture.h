#pragma once
// Reads effect definitions from text held in memory, as the game reads "zksfx.ini".
#include <cstdio>
#include <string>

#include "engine/effects/effectini.h"
#include "engine/graphics/tga_bmp_writer.h"
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace efx {

inline void read_ini(const std::string& text)
{
    std::string copy = text;
    FILE* f = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(copy.data(), copy.size(), "r");
    EffectIniTree::Read(f);
    if (f) std::fclose(f);
}

inline std::string value_or_null(EffectIniSection s, const char* key)
{
    const char* v = EffectIniTree::GetValue(s, key);
    return v ? std::string(v) : std::string("(null)");
}

// Pictures written into a folder that serves as the renderer's first
// archive while the object lives (the archives are closed after).
class PictureArchive {
public:
    PictureArchive() : saved_primary(renderer_primary_archive), saved_secondary(renderer_secondary_archive)
    {
        mkdir((dir / "pics").c_str(), 0755);
    }
    ~PictureArchive()
    {
        renderer_primary_archive = saved_primary;
        renderer_secondary_archive = saved_secondary;
        ResCloseAll();
        ResClearSetup();
    }
    PictureArchive(const PictureArchive&) = delete;
    PictureArchive& operator=(const PictureArchive&) = delete;

    // A BMP of one colour (24 bits: opaque).
    void add(const std::string& name, uint32_t rgb, int size = 8)
    {
        ImagePixels picture(size, size, 0xFF000000u | rgb);
        ASSERT_TRUE(image_write_file(dir / ("pics/" + name), bmp_encode_24(picture)));
    }
    void add_file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(image_write_file(dir / ("pics/" + name), bytes));
    }
    // Opens what has been added as the renderer's first archive.
    void open()
    {
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                        "[RESOURCE]\narchive = PICS.RES\ndirectory = pics\\\ninclude = *.*\n"));
        ResCloseAll();
        ResClearSetup();
        const bool read = ResReadSetupFile("zksetup.ini");
        ASSERT_EQ(chdir(cwd), 0);
        ASSERT_TRUE(read);
        renderer_primary_archive = ResOpenArchive("PICS.RES");
        renderer_secondary_archive = 0;
        ASSERT_GT(renderer_primary_archive, 0);
    }

    testenv::TempDir dir{"pictures"};

private:
    int saved_primary, saved_secondary;
};

}  // namespace efx
