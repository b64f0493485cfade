// Node-name tags: parsing and formatting.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "engine/models/model_tag.h"

namespace {

// Checks the node-name tag in both directions: Parse turns a name into a kind and its fields, and
// Format writes the fields back as text. The helper here gives Format a buffer and returns a
// std::string, so results outlive that buffer. The first test runs a table over many kinds, and
// the later ones look into the fields of single kinds, their defaults, their limits and their
// cuts. Formatting is not always the inverse of parsing, so the expected texts record what is
// lost.
std::string format(const ModelNodeTag& t)
{
    char buf[128];
    return t.Format(buf);
}

TEST(ModelTag, KindsInParserOrder)
{
    // Some rows lose text on purpose: CONTRAIL drops its number, CARGOBAY:3 its 3, and AIRLOCK:5
    // comes back as 0. The strobe named LIGHT1 is taken as IG, while one named LAMP stays a
    // strobe, so the order of the parser's checks matters. A prefix such as $ or _ survives even
    // when the kind is unknown.
    struct Case {
        const char* name;
        int kind;
        const char* formatted;
    } cases[] = {
        {"/COCKPIT", TAG_COCKPIT, "/COCKPIT"},
        {"/GUN:3,LASER", TAG_GUN, "/GUN:3,LASER"},
        {"/POD:2", TAG_POD, "/POD:2"},
        {"/MISSILE:4", TAG_MISSILE, "/MISSILE:4"},
        {"/TURRET:1,TURRET_LASER", TAG_TURRET, "/TURRET:1,TURRET_LASER"},
        {"/SHIP:3", TAG_SHIP, "/SHIP:3"},
        {"/PARTICLEFX:9", TAG_PARTICLEFX, "/PARTICLEFX:9"},
        {"X/CONTRAIL:ENGINE,5", TAG_CONTRAIL, "/CONTRAIL:ENGINE"},
        {"SINGLEFRAME-LASER1", TAG_SINGLEFRAME, "SINGLEFRAME-LASER1"},
        {"/IG", TAG_IG, "/IG"},
        {"RIGHT_HATCH", TAG_IG, "/IG"},
        {"NAVLIGHT", TAG_IG, "/IG"},
        {"/STROBE:LIGHT1,0.5,1", TAG_IG, "/IG"},
        {"/WP:7", TAG_WP, "/WP:7"},
        {"/TEAM:2", TAG_TEAM, "/TEAM:2"},
        {"/WEAPON", TAG_WEAPON, "/WEAPON"},
        {"/ENGINE", TAG_ENGINE, "/ENGINE"},
        {"/REACTOR", TAG_REACTOR, "/REACTOR"},
        {"/CLOAK", TAG_CLOAK, "/CLOAK"},
        {"/LIFESUPPORT", TAG_LIFESUPPORT, "/LIFESUPPORT"},
        {"/RADAR", TAG_RADAR, "/RADAR"},
        {"/NAV", TAG_NAV, "/NAV"},
        {"/TRACTORBEAM", TAG_TRACTORBEAM, "/TRACTORBEAM"},
        {"/AIRLOCK:5", TAG_AIRLOCK, "/AIRLOCK:0"},
        {"/LAUNCHBAY:2", TAG_LAUNCHBAY, "/LAUNCHBAY:2"},
        {"/CARGOBAY:3", TAG_CARGOBAY, "/CARGOBAY"},
        {"$/GUN:3,LASER", TAG_NONE, "$UNKNOWN"},
        {"HELLO", TAG_NONE, "UNKNOWN"},
        {"_/TEAM:1", TAG_NONE, "_UNKNOWN"},
    };
    for (const Case& c : cases) {
        ModelNodeTag t;
        // Parse returns false for an unknown name but still sets kind to TAG_NONE, so the tag can
        // be formatted afterwards.
        EXPECT_EQ(t.Parse(c.name), c.kind != TAG_NONE) << c.name;
        EXPECT_EQ(t.kind, c.kind) << c.name;
        EXPECT_EQ(format(t), c.formatted) << c.name;
    }
}

TEST(ModelTag, GunNumberAndText)
{
    ModelNodeTag t;
    ASSERT_TRUE(t.Parse("/GUN:3,LASER"));
    EXPECT_EQ(t.Number(), 3);
    EXPECT_STREQ(t.text, "LASER");
    ModelNodeTag bare;
    bare.Parse("/TURRET:2");
    EXPECT_EQ(bare.Number(), 2);
    // A missing text part leaves an empty string, while the number is still read.
    EXPECT_STREQ(bare.text, "");
}

TEST(ModelTag, AnimateWithPrefixAndNumbers)
{
    ModelNodeTag t;
    ASSERT_TRUE(t.Parse("@ANIMATE-RADAR,-1,2,0,7"));
    EXPECT_EQ(t.kind, TAG_ANIMATE);
    // The @ prefix sets this flag, and Format writes the prefix back.
    EXPECT_EQ(t.noBounds, 1);
    EXPECT_STREQ(t.animName, "RADAR");
    EXPECT_EQ(t.repeatCount, -1);
    EXPECT_EQ(t.startSecond, 2);
    EXPECT_EQ(t.firstFrame, 0);
    EXPECT_EQ(t.animFourth, 7);
    // The fourth number given also becomes the current frame. Without one, animFourth defaults to
    // 100 but the current frame stays 0, as the plain tag below shows.
    EXPECT_EQ(t.currentFrame, 7);
    EXPECT_EQ(t.lastFrame, 15);
    EXPECT_EQ(format(t), "@ANIMATE-RADAR,-1,2,0,7");

    ModelNodeTag plain;
    plain.Parse("#ANIMATE-SCREEN");
    EXPECT_EQ(plain.facing, 0);
    EXPECT_STREQ(plain.animName, "SCREEN");
    EXPECT_EQ(plain.repeatCount, -1);
    EXPECT_EQ(plain.animFourth, 100);
    EXPECT_EQ(plain.currentFrame, 0);

    ModelNodeTag single;
    single.Parse("$SINGLEFRAME-PANEL,1,2,3,4");
    EXPECT_EQ(single.opaque, 1);
    EXPECT_EQ(format(single), "$SINGLEFRAME-PANEL"); // the numbers are not formatted
}

TEST(ModelTag, StrobeAndFlare)
{
    ModelNodeTag s;
    ASSERT_TRUE(s.Parse("/STROBE:LAMP,0.5,1.25"));
    EXPECT_STREQ(s.text, "LAMP");
    // The numbers are stored as whole thousandths: 0.5 becomes 500 and 1.25 becomes 1250. Format
    // turns them back with two decimals.
    EXPECT_EQ(s.animFourth, 500);
    EXPECT_EQ(s.startSecond, 1250);
    EXPECT_EQ(s.textureState, 0);
    EXPECT_FLOAT_EQ(s.EffectValue(), 1.0f);
    EXPECT_EQ(format(s), "/STROBE:LAMP,0.50,1.25");

    ModelNodeTag f;
    ASSERT_TRUE(f.Parse("/FLARE:SUN,0.25,2,3.5"));
    EXPECT_EQ(f.kind, TAG_FLARE);
    EXPECT_EQ(f.animFourth, 250);
    EXPECT_EQ(f.startSecond, 2000);
    // The third number is kept as a float without the factor of 1000; a strobe, which gives none,
    // reports 1.
    EXPECT_FLOAT_EQ(f.EffectValue(), 3.5f);
    EXPECT_EQ(format(f), "/FLARE:SUN,0.25,2.00,3.50");

    ModelNodeTag d;
    d.Parse("/STROBE:LAMP");
    // With no numbers in the text the second defaults to 1, stored as 1000, and the first to 0.
    EXPECT_EQ(d.startSecond, 1000);
    EXPECT_EQ(d.animFourth, 0);
}

TEST(ModelTag, NumbersPastTheFieldsRangeAreHeldToIt)
{
    // The limit has to hold after the factor of 1000: 6.7e7 fits an int32_t by itself, but 6.7e10
    // does not and becomes INT32_MAX. Infinities go to the limit of their sign and nan becomes 0,
    // since converting such values straight to an integer is undefined.
    struct Case {
        const char* text;
        int32_t fourth, start;
        float effect;
    };
    const Case cases[] = {
        {"/STROBE:LAMP,6.7e7,-1e300", INT32_MAX, INT32_MIN, 1.0f},
        {"/FLARE:SUN,nan,inf,1e300", 0, INT32_MAX, FLT_MAX},
        {"/FLARE:SUN,-inf,2,-1e300", INT32_MIN, 2000, -FLT_MAX},
        {"/FLARE:SUN,1,2,nan", 1000, 2000, 0.0f},
    };
    for (const Case& c : cases) {
        ModelNodeTag t;
        t.Parse(c.text);
        EXPECT_EQ(t.animFourth, c.fourth) << c.text;
        EXPECT_EQ(t.startSecond, c.start) << c.text;
        EXPECT_EQ(t.EffectValue(), c.effect) << c.text;
    }
    ModelNodeTag spot;
    ASSERT_TRUE(spot.Parse("/SPOTLIGHT:1e300,-1e300"));
    // Scaling degrees to radians does not bring 1e300 into float range, so the angle is held at
    // FLT_MAX rather than becoming infinite.
    EXPECT_EQ(spot.ConeAngle(), FLT_MAX);
    EXPECT_EQ(spot.SecondValue(), -FLT_MAX);
}

TEST(ModelTag, Spotlight)
{
    ModelNodeTag t;
    ASSERT_TRUE(t.Parse("/SPOTLIGHT:30,200,255,128,0,1"));
    // The angle is given in degrees and returned in radians: 30 * pi / 180 = 0.5235988.
    EXPECT_NEAR(t.ConeAngle(), 0.5235988f, 1e-6f);
    EXPECT_FLOAT_EQ(t.SecondValue(), 200.0f);
    // Red 255, green 128 and blue 0 are packed below a top byte of FF.
    EXPECT_EQ(t.colour, 0xFFFF8000u);
    EXPECT_EQ(t.SpotFlag(), 1);
    EXPECT_EQ(format(t), "/SPOTLIGHT:30,200.0,255,128,0,1");

    ModelNodeTag d;
    ASSERT_TRUE(d.Parse("/SPOTLIGHT"));
    EXPECT_NEAR(d.ConeAngle(), 1.0471976f, 1e-6f);
    EXPECT_FLOAT_EQ(d.SecondValue(), 1.0f);
    // The default colour has a top byte of 0, unlike a colour read from the text, so the two
    // whites are not equal as numbers.
    EXPECT_EQ(d.colour, 0xFFFFFFu);
    // The flag is left out when the text gave none, though the default angle, second value and
    // colour are written in full.
    EXPECT_EQ(format(d), "/SPOTLIGHT:60,1.0,255,255,255");
}

TEST(ModelTag, LongTextsAreCut)
{
    ModelNodeTag t;
    t.Parse(("/GUN:1," + std::string(50, 'A')).c_str());
    // Text keeps 31 of the 50 characters and animName 39 of the 60; the rest is dropped and both
    // stay terminated.
    EXPECT_EQ(std::string(t.text).size(), 31u);
    ModelNodeTag a;
    a.Parse(("ANIMATE-" + std::string(60, 'B') + ",1").c_str());
    EXPECT_EQ(std::string(a.animName).size(), 39u);
}

} // namespace
