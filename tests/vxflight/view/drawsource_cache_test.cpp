// What object definitions cache for the drawing layer: class variables 30,
// 31 and 32 of the definition's class, the beam texture named by the
// weapon model's SINGLEFRAME hardpoint with the model's size, and the
// weather quality setting.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/graphics/texture_load.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/class.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"

namespace {

// Loads the definitions and classes of an object source.
void load_objects(const std::string& source)
{
    // The source is compiled to two images in memory. The definitions are parsed first, then the
    // classes that name them, and the check across both comes last. A failed ASSERT leaves only
    // this helper, so a caller that must stop too has to wrap the call, as the demo test does.
    ObjImages img = objcomp_run(source);
    ASSERT_EQ(img.exit_code, 0) << img.err;
    std::string err;
    ASSERT_GE(objdefs_parse(image_bytes(img.defs), img.defs.size(), &err), 0) << err;
    ASSERT_EQ(objclass_parse(image_bytes(img.classes), img.classes.size(), &err), 0) << err;
    ASSERT_EQ(object_classes_verify(&err), 0) << err;
}

void reload_classes(const std::string& source)
{
    // Only the class image is parsed here. The definition table keeps its records and their filled
    // caches, which is what lets a test tell a cached value from a fresh look-up.
    ObjImages img = objcomp_run(source);
    ASSERT_EQ(img.exit_code, 0) << img.err;
    std::string err;
    ASSERT_EQ(objclass_parse(image_bytes(img.classes), img.classes.size(), &err), 0) << err;
}

// The order matters, because the tests address records by table index: DUMMY is 0, PLAIN 1, FULL
// 2, HEIR 3, PRESET 4 and WORDS 5.
const char* const kDefinitions = R"(
    definition DUMMY.3D { }
    definition PLAIN.3D { }
    definition FULL.3D { }
    definition HEIR.3D { }
    definition PRESET.3D { var30 7 var31 2.5 var32 0 }
    definition WORDS.3D { }
)";

class ClassVariableCaches : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Variables 31 and 32 are whole hundredths, so 150 is read as 1.5. BASE has no definition
        // of its own and serves only as a parent. The 99s of PRESET must never show, since its
        // definition already fills all three caches.
        load_objects(std::string(kDefinitions) + R"(
            class DUMMY { def DUMMY.3D }
            class PLAIN { def PLAIN.3D var 5 int 77 }
            class FULL { def FULL.3D var 30 int 4 var 31 int 150 var 32 long 25 }
            class BASE { var 30 int 2 var 31 int 40 }
            class HEIR { def HEIR.3D parent BASE var 32 int 300 }
            class PRESET { def PRESET.3D var 30 int 99 var 31 int 99 var 32 int 99 }
            class WORDS { def WORDS.3D var 30 text FOUR var 31 text ONE }
        )");
    }
    void TearDown() override
    {
        objdefs_free();
        object_classes_free();
    }
};

struct Expected {
    // The index into object_def_table, followed by the values after scaling, not the raw integers
    // of the class.
    int def;
    int32_t var30;
    float var31, var32;
};

const Expected kExpected[] = {
    {1, 0, 1.0f, 1.0f},    // the class has none of the three
    {2, 4, 1.5f, 0.25f},   // its own, 32 a long value
    {3, 2, 0.4f, 3.0f},    // 30 and 31 from the abstract parent
    {4, 7, 2.5f, 0.0f},    // the file's caches stand (0 is a value)
    {5, 0, 1.0f, 1.0f},    // texts hold no integer
};

TEST_F(ClassVariableCaches, LookUpOnceAndKeepTheValue)
{
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.def);
        object_def* d = &object_def_table[e.def];
        EXPECT_EQ(object_def_var30(d), e.var30);
        EXPECT_FLOAT_EQ(object_def_var31(d), e.var31);
        EXPECT_FLOAT_EQ(object_def_var32(d), e.var32);
        // The getters also store what they return. This holds for the defaults too, so a class
        // without the variable is not searched again.
        EXPECT_EQ(d->class_var30, e.var30);
        EXPECT_FLOAT_EQ(d->class_var31, e.var31);
        EXPECT_FLOAT_EQ(d->class_var32, e.var32);
    }
    // Classes that now hold other values: the filled caches do not ask again.
    reload_classes(std::string(kDefinitions) + R"(
        class DUMMY { def DUMMY.3D }
        class PLAIN { def PLAIN.3D var 30 int 60 var 31 int 600 var 32 int 600 }
        class FULL { def FULL.3D var 30 int 60 var 31 int 600 var 32 int 600 }
        class HEIR { def HEIR.3D var 30 int 60 var 31 int 600 var 32 int 600 }
        class PRESET { def PRESET.3D var 30 int 60 var 31 int 600 var 32 int 600 }
        class WORDS { def WORDS.3D var 30 int 60 var 31 int 600 var 32 int 600 }
    )");
    // A second look-up would now give 60, 6.0 and 6.0 for every record, so the old values can only
    // come from the caches.
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.def);
        object_def* d = &object_def_table[e.def];
        EXPECT_EQ(object_def_var30(d), e.var30);
        EXPECT_FLOAT_EQ(object_def_var31(d), e.var31);
        EXPECT_FLOAT_EQ(object_def_var32(d), e.var32);
    }
    // An emptied cache reads the new classes.
    object_def* d = &object_def_table[1];
    // A negative number marks an empty cache, and -3 does so as well as -1. Zero cannot be the
    // mark, because PRESET holds 0 as a real value. The new 600 then reads as 6.0.
    d->class_var30 = -1;
    d->class_var31 = -1.0f;
    d->class_var32 = -3.0f;
    EXPECT_EQ(object_def_var30(d), 60);
    EXPECT_FLOAT_EQ(object_def_var31(d), 6.0f);
    EXPECT_FLOAT_EQ(object_def_var32(d), 6.0f);
}

TEST_F(ClassVariableCaches, ARecordOutsideTheTableGetsTheDefaults)
{
    // This record is not an element of object_def_table, so it has no index that leads to a class.
    // It gets the same defaults as a class without the variables, and so does a null pointer.
    object_def loose = object_def_blank();
    EXPECT_EQ(object_def_var30(&loose), 0);
    EXPECT_FLOAT_EQ(object_def_var31(&loose), 1.0f);
    EXPECT_FLOAT_EQ(object_def_var32(&loose), 1.0f);
    EXPECT_EQ(object_def_var30(nullptr), 0);
    EXPECT_FLOAT_EQ(object_def_var31(nullptr), 1.0f);
}

// --- beam texture ------------------------------------------------------------------

// A model group in the cache under `name` whose root node has hardpoints of
// the given tag texts and the given size.
ModelInstance* cache_model(const char* name, std::initializer_list<const char*> tags, float size)
{
    // The group goes into the cache together with its model. The returned pointer lets a test
    // change the cached model later, and it must not be used after the groups are flushed.
    model_group* g = model_group_new(name);
    g->model = new ModelInstance;
    g->model->boundsSize = size;
    for (const char* text : tags) {
        ModelNodeTag t;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(t.Parse(text)) << text;
        g->model->AddHardpoint(t);
    }
    model_group_cache_add(g);
    return g->model;
}

class BeamTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_archive_ = renderer_primary_archive;
        renderer_primary_archive = 0;
        // LASER is index 1, PLAIN 2, MISSING 3 and the unnamed definition 4. The width of 9 given
        // to LASER is there to be replaced by the size of the model.
        load_objects(R"(
            definition DUMMY.3D { }
            definition LASER.3D { beam_width 9 }
            definition PLAIN.3D { }
            definition MISSING.3D { }
            definition "" { }
            class DUMMY { def DUMMY.3D }
        )");
    }
    void TearDown() override
    {
        // Flushes until a call returns zero, while the definitions are still loaded. The groups
        // made by cache_model would otherwise stay in the cache for the next test.
        while (flush_model_groups()) {
        }
        objdefs_free();
        object_classes_free();
        renderer_primary_archive = saved_archive_;
    }
    int saved_archive_ = 0;
};

TEST_F(BeamTextures, TheLastSingleFrameHardpointNamesTheTexture)
{
    // Two hardpoints qualify and the later one wins, while the ANIMATE one after it does not
    // count. The name is put in lower case, cut at the first comma and given the ending .tga, so
    // Red_Bolt,1,2,3,4 becomes red_bolt.tga.
    ModelInstance* m = cache_model("LASER.3D",
                                   {"/GUN:1,A", "SINGLEFRAME-BEAM07", "/COCKPIT", "SINGLEFRAME-Red_Bolt,1,2,3,4",
                                    "ANIMATE-GLOW,1,2,3,4"},
                                   12.5f);
    object_def* d = &object_def_table[1];
    const char* name = object_def_beam_texture(d, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "red_bolt.tga");
    // The pointer itself is compared: the caller gets the text held by the record, not a copy, so
    // it lives only as long as the definitions do.
    EXPECT_EQ(d->beam_texture, name);
    EXPECT_FLOAT_EQ(d->beam_width, 12.5f);
    // Kept: the model is not asked again.
    m->boundsSize = 3.0f;
    ModelNodeTag t;
    t.Parse("SINGLEFRAME-OTHER");
    // If the model were asked again, this later hardpoint would win and give other.tga with a
    // width of 3.
    m->AddHardpoint(t);
    EXPECT_EQ(object_def_beam_texture(d, 1), name);
    EXPECT_STREQ(name, "red_bolt.tga");
    EXPECT_FLOAT_EQ(d->beam_width, 12.5f);
}

TEST_F(BeamTextures, AModelWithoutOneGivesNullAndIsAskedAgain)
{
    // The cached name is in lower case and the definition's is not, so the width of 4 below also
    // shows that case does not matter in the search.
    ModelInstance* m = cache_model("plain.3d", {"/GUN:1,A", "ANIMATE-SIGN", "/STROBE:light.tga,1,1"}, 4.0f);
    object_def* d = &object_def_table[2];
    EXPECT_EQ(object_def_beam_texture(d, 2), nullptr);
    EXPECT_EQ(d->beam_texture, nullptr);
    // The width is taken from the model even when no texture is found.
    EXPECT_FLOAT_EQ(d->beam_width, 4.0f);
    ModelNodeTag t;
    t.Parse("SINGLEFRAME-LATE");
    // A null result is not remembered as an answer. The next call reads the model again, finds the
    // new hardpoint and renews the width from 4 to 5.
    m->AddHardpoint(t);
    m->boundsSize = 5.0f;
    EXPECT_STREQ(object_def_beam_texture(d, 2), "late.tga");
    EXPECT_FLOAT_EQ(d->beam_width, 5.0f);
}

TEST_F(BeamTextures, NoModelOrNoDefinitionGivesNull)
{
    object_def* missing = &object_def_table[3];
    // Compared with its value before the call, because without a model the width must stay as the
    // definition left it.
    const float width = missing->beam_width;
    EXPECT_EQ(object_def_beam_texture(missing, 3), nullptr);   // the file is nowhere
    EXPECT_EQ(missing->beam_width, width);
    EXPECT_EQ(object_def_beam_texture(&object_def_table[4], 4), nullptr);  // no model file
    // The index is checked on its own, even when the record is valid: -1 and the count, one past
    // the last entry, are both refused. The last line of the test shows that neither call filled
    // the cache of the record.
    EXPECT_EQ(object_def_beam_texture(&object_def_table[1], -1), nullptr);
    EXPECT_EQ(object_def_beam_texture(&object_def_table[1], object_def_count), nullptr);
    EXPECT_EQ(object_def_beam_texture(nullptr, 1), nullptr);
    EXPECT_EQ(object_def_table[1].beam_texture, nullptr);
}

TEST_F(BeamTextures, TheTextGoesWithTheDefinitionsOnReload)
{
    // The model stays cached across the reload, and only the text goes with the old table. The
    // second look-up can therefore build the same name again.
    cache_model("LASER.3D", {"SINGLEFRAME-BEAM07"}, 1.0f);
    ASSERT_STREQ(object_def_beam_texture(&object_def_table[1], 1), "beam07.tga");
    // A new table starts without the text; the old one is freed once (the
    // sanitizers report a leak or a second free).
    load_objects("definition DUMMY.3D { }\ndefinition LASER.3D { }\nclass DUMMY { def DUMMY.3D }\n");
    EXPECT_EQ(object_def_table[1].beam_texture, nullptr);
    EXPECT_STREQ(object_def_beam_texture(&object_def_table[1], 1), "beam07.tga");
}

// The demo weapon model, read from the data's model archive.
TEST(DemoBeamTextures, TheLaserModelNamesItsPicture)
{
    // Loaded first: a failed load stops the test before it changes the folder
    // or the archives.
    ASSERT_NO_FATAL_FAILURE(
        load_objects("definition DUMMY.3D { }\ndefinition laser.3d { }\nclass DUMMY { def DUMMY.3D }\n"));
    // The working folder, the open archives and the primary archive number belong to the whole
    // process, so they are put back at the end for the tests that follow.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(testenv::built_data_folder());
    ResCloseAll();
    ResClearSetup();
    // The setup file is named without a path, so the folder has to be changed before this call.
    ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    const int saved = renderer_primary_archive;
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
    object_def* d = &object_def_table[1];
    // Nothing has put this model in the cache, so the look-up has to load it from the archive. The
    // group fetched next gives the size to compare the width with.
    EXPECT_STREQ(object_def_beam_texture(d, 1), "laser1.tga");
    model_group* g = group_find_or_load("laser.3d");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->model, nullptr);
    EXPECT_GT(g->model->boundsSize, 0.0f);
    EXPECT_EQ(d->beam_width, g->model->boundsSize);
    // The groups are flushed before the definitions are freed and the archives closed.
    while (flush_model_groups()) {
    }
    objdefs_free();
    object_classes_free();
    renderer_primary_archive = saved;
    ResCloseAll();
    ResClearSetup();
    std::filesystem::current_path(cwd);
}

// --- settings ---------------------------------------------------------------------

TEST(WeatherQualitySetting, ReadsTheSettingsObject)
{
    // The expectations in the loop run only for a matching key. Without this flag a missing
    // setting would pass unnoticed.
    bool listed = false;
    for (const SettingDef& s : settings_setting_table)
        if (std::strcmp(s.key, "WeatherQuality") == 0) {
            listed = true;
            EXPECT_STREQ(s.section, "config");
            EXPECT_EQ(s.type, SETTING_STRING);
            EXPECT_STREQ(s.default_text, "MEDIUM");
        }
    EXPECT_TRUE(listed);
    // The text is copied before the setting changes, so the old value can be written back whatever
    // happens to the pointer. A null is kept as an empty text, since std::string cannot be built
    // from null.
    const std::string before = SettingWeatherQuality() ? SettingWeatherQuality() : "";
    game_settings().SettingSetString("WeatherQuality", "ULTRA");
    EXPECT_STREQ(SettingWeatherQuality(), "ULTRA");
    game_settings().SettingSetString("WeatherQuality", before.c_str());
}

}  // namespace
