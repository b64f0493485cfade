// Graphics start-up on the demo data (null device): "TextureDB.ini" read,
// the 640 x 480 virtual back buffer made, the explosion volume textures
// loaded, the cursor set; the main menu copies "mmenu.tga" to the screen.
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "engine/effects/effectini.h"
#include "engine/graphics/texture_load.h"
#include "host/gpu/d3dx_image.h"
#include "platform/resource.h"
#include "tests/engine/graphics/renderer_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

using namespace gpu;

namespace {

TEST(DemoTextures, StartUpLoadsDatabaseBackBufferVolumesCursorAndMenuPicture)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(testenv::built_data_folder().c_str()), 0);
    // The archives are closed again at the end: the handles go back to what
    // they were, so no later test reads a closed archive's number.
    int kept_handles[5];
    std::copy(std::begin(archive_handles), std::end(archive_handles), kept_handles);
    const int kept_primary = renderer_primary_archive, kept_secondary = renderer_secondary_archive;
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
    ASSERT_NE(archive_handles[0], 0);

    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_null_object())));
    const int mode = window_mode;
    D3DDisplayDevice* r = new D3DDisplayDevice;
    g_renderer = r;
    window_mode = 0;
    display_width = 640;
    display_height = 480;
    graphics_startup(nullptr);
    ASSERT_NE(r->device, nullptr);
    EXPECT_EQ(graphics_started, 1);

    // The effect definitions from the working folder's "zksfx.ini".
    EXPECT_TRUE(EffectIniTree::HasSection("grenade", "Smoke", "trail"));
    for (const char* kind : {"Smoke", "Sparks"}) {
        const char* texture = EffectIniTree::GetValue(EffectIniTree::FindSection("grenade", kind, "trail"), "Texture");
        ASSERT_NE(texture, nullptr) << kind;
        EXPECT_GE(r->LoadTexture(texture, TEXTURE_FORMAT_A8R8G8B8, 1, 0, 0), 0) << texture;
    }

    // TextureDB.ini from RESLIB4.RES.
    ASSERT_TRUE(r->texture_db.count("glow01.tga"));
    EXPECT_TRUE(r->texture_db["glow01.tga"].alpha_blend);
    EXPECT_EQ(r->texture_db["glow01.tga"].number, 1);
    EXPECT_TRUE(r->texture_db["panel01.tga"].glow);

    // The virtual back buffer and the volume textures.
    ASSERT_GE(virtual_backbuffer_texture, 0);
    auto* vb = static_cast<TextureRecord*>(r->GetTextureRecord(virtual_backbuffer_texture));
    ASSERT_NE(vb, nullptr);
    EXPECT_STREQ(vb->name, "Virtual Backbuffer");
    EXPECT_EQ(vb->width, 640);
    EXPECT_EQ(vb->height, 480);
    EXPECT_NE(vb->object, nullptr);
    for (const char* name : {"explosion.dds", "explosion2.dds", "explosion3.dds"}) {
        const int id = r->FindTexture(name, true, 0, 0, -1);
        ASSERT_GE(id, 0) << name;
        auto* t = static_cast<TextureRecord*>(r->GetTextureRecord(id));
        ASSERT_NE(t->object, nullptr) << name;
        EXPECT_EQ(t->object->resource_type(), rtype::volume_texture) << name;
        EXPECT_EQ(t->format, int(fmt::r5g6b5)) << name;
    }
    EXPECT_TRUE(r->GetTextureAlphaBlend(r->FindTexture("explosion.dds", true, 0, 0, -1)));

    // The cursor, as the end of start-up sets it.
    r->SetTextureArchives(archive_handles[0], archive_handles[2]);
    EXPECT_EQ(r->SetCursorImage("cursor01.tga", 0, 0), 0);
    r->ShowMouseCursor(true);
    EXPECT_EQ(r->cursor.image, "cursor01.tga");
    EXPECT_TRUE(r->device->cursor_visible());

    // The main menu's background.
    const int menu = LoadTexture("mmenu.tga", 0, 1, 640, 480);
    ASSERT_GE(menu, 0);
    main_menu_draw(menu, 0, nullptr);
    std::vector<Color> screen;
    Surface* back = nullptr;
    ASSERT_TRUE(succeeded(r->device->get_back_buffer(0, 0, &back)));
    r->device->read_back(back, screen);
    back->release();
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib4/mmenu.tga", bytes));
    PixelImage image;
    ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &image, nullptr, nullptr));
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(screen.size(), 640u * 480u);
    for (int p : {0, 639, 640 * 200 + 100, 640 * 240 + 320, 640 * 479 + 5, 640 * 479 + 639})
        EXPECT_EQ(screen[size_t(p)], image.pixels[size_t(p)]) << "pixel " << p;
    FreeTexture(menu);

    graphics_release();
    g_renderer = nullptr;
    delete r;
    window_mode = mode;
    graphics_started = 0;
    virtual_backbuffer_texture = -1;
    AdapterList::Clear();
    ResCloseAll();
    ResClearSetup();
    std::copy(std::begin(kept_handles), std::end(kept_handles), archive_handles);
    renderer_primary_archive = kept_primary;
    renderer_secondary_archive = kept_secondary;
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
