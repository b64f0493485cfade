// Object labels: scan progress, the race and caste prefix, the player's own
// craft, crew names, sites, probes and shots; the four label buffers; class
// flags and entrances.
#include "tests/vxflight/hud/hud_fixture.h"

#include <climits>

#include "vxflight/world/region.h"

namespace {

using hudtest::HudFixture;

// Places one identified craft and five sites in the space region, so that a test can change a
// field or two and read the label that follows. SetUp runs after that of the base fixture, because
// it adds to a world the base has prepared; TearDown goes the other way round.
class InfoLabels : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        hostile = add(space, DEF_CRAFT);
        hostile->race = 1;
        hostile->caste = 0;
        // INT_MAX is the identified state. With a lower progress the label would be a scan
        // percentage and the names would not show.
        hostile->ident_progress = INT_MAX;
        // The site type decides the label: type 1 shows name, type 4 shows name2, types 10 and 12
        // show fixed texts, and type 2, which gets no name here, shows an empty one.
        sites[0].type = 1;
        sites[0].name = "AURELIA";
        sites[0].name2 = "AURELIA ORBIT";
        sites[1].type = 4;
        sites[1].name = "GATE";
        sites[1].name2 = "GATE TO VESPER";
        sites[2].type = 10;
        sites[3].type = 12;
        sites[4].type = 2;
        space.sites = sites;
        space.site_count = 5;
        // Site n has the id 100 + n, the number that site_object writes into def_index.
        space.first_site_id = 100;
    }
    void TearDown() override
    {
        // The array is a member of this fixture and dies with it, so the region must let go of it
        // first.
        space.sites = nullptr;
        space.site_count = 0;
        HudFixture::TearDown();
    }
    // Makes the object that stands for site n. Its def_index holds a site id, 100 + n, and no
    // index into defs, which is why def is cleared. Valid for n from 0 to 4.
    dynamic* site_object(int n)
    {
        dynamic* d = add(space, DEF_STATION);
        d->def_index = uint16_t(100 + n);
        d->def = nullptr;
        d->ident_progress = INT_MAX;
        return d;
    }

    dynamic* hostile = nullptr;
    region_site sites[5];
};

TEST_F(InfoLabels, ScanProgressHidesEverythingElse)
{
    // A full scan is 0x7FFFFF = 8388607. Times 37 / 100 this rounds down to 3103784, a hair under
    // 37 %; the added 1 lifts it over, so that dividing back gives 37 and not 36.
    hostile->ident_progress = 0x7FFFFF * 37 / 100 + 1;
    EXPECT_STREQ(info_object_label(hostile), "37%");
    EXPECT_STREQ(info_object_label_bare(hostile), "37%");
    EXPECT_EQ(info_scan_percent(hostile), 37);
    FILE* log = std::tmpfile();
    DebugLog = log;
    EXPECT_STREQ(info_object_label(hostile), "TER/MIL DEF0") << "never a percentage with the debug log";
    // Reset before the file is closed, so that DebugLog never points to a closed FILE.
    DebugLog = nullptr;
    std::fclose(log);
    hostile->ident_progress = 0x7FFFFF;
    // This call also writes: on reaching 100 it sets ident_progress to INT_MAX, so the check of
    // the field has to follow it.
    EXPECT_EQ(info_scan_percent(hostile), 100);
    EXPECT_EQ(hostile->ident_progress, INT_MAX) << "the end of the scan marks it identified";
    EXPECT_STREQ(info_object_label(hostile), "TER/MIL DEF0");
    EXPECT_STREQ(info_object_label_bare(hostile), "DEF0");
    EXPECT_EQ(info_scan_percent(nullptr), 0);
}

TEST_F(InfoLabels, OwnNamesCrewNamesAndTheCraftList)
{
    // A call sign replaces the class name DEF0, but the TER/MIL prefix of race 1 and caste 0
    // stays.
    hostile->call_sign = const_cast<char*>("Red Lancer");
    EXPECT_STREQ(info_object_label(hostile), "TER/MIL Red Lancer");
    hostile->call_sign = nullptr;
    hostile->crew_index = 160;
    EXPECT_STREQ(info_object_label(hostile), "INFO_PRISONER #4") << "a crew name replaces the prefix";

    // Numbers count from the first slot of a group: slot 17 gives SC-1 (17 - 16) and slot 33 gives
    // OC-1 (33 - 32).
    const struct {
        int slot;
        const char* label;
    } cases[] = {{1, "FC-1"}, {3, "FC-3"}, {17, "SC-1"}, {33, "OC-1"}};
    for (const auto& c : cases) EXPECT_STREQ(info_object_label(&craft_slots[c.slot]), c.label) << c.slot;
    papi->asset_name.clear();
    EXPECT_STREQ(info_object_label(&craft_slots[SLOT_COMMAND_CRAFT]), "RESTART_SHIPNAME");
    papi->asset_name = "TCS Ember";
    EXPECT_STREQ(info_object_label(&craft_slots[SLOT_COMMAND_CRAFT]), "TCS Ember");

    // Slot 16 is labelled like an ordinary object: a call sign with the prefix wins, and without
    // one the crew member's name stands alone.
    craft_slot& sixteenth = craft_slots[16];
    sixteenth.race = 1;
    sixteenth.caste = 2;
    sixteenth.crew_index = 12;
    crew(12, 3, 744)->name = "Rurik Stahl";
    EXPECT_STREQ(info_object_label(&sixteenth), "Rurik Stahl") << "slot 16 is not on the fixed list";
    sixteenth.call_sign = const_cast<char*>("Lone Star");
    EXPECT_STREQ(info_object_label(&sixteenth), "TER/COL Lone Star");
    sixteenth.call_sign = nullptr;
}

TEST_F(InfoLabels, SitesShotsAndProbes)
{
    const struct {
        int site;
        const char* label;
    } cases[] = {{0, "AURELIA"}, {1, "GATE TO VESPER"}, {2, "INFO_DEBRIS_FIELD"}, {3, "GASEOUS ANOMALY"},
                 {4, ""}};
    for (const auto& c : cases) EXPECT_STREQ(info_object_label(site_object(c.site)), c.label) << c.site;

    shot* s = add_shot(space, DEF_GUN_SHOT, 100, {});
    EXPECT_STREQ(info_object_label(static_cast<dynamic*>(s)), "INFO_LASER");

    dynamic* probe = add(space, DEF_CRAFT);
    probe->ident_progress = INT_MAX;
    // A probe is known by the slot whose object points to it. The number is the slot index plus
    // one, so probes[2] gives 3, and item 196 adds the LR in front.
    probe_slot& slot = craft_slots[SLOT_COMMAND_CRAFT].probes[2];
    slot.object = probe;
    slot.item = 196;
    EXPECT_STREQ(info_object_label(probe), "LR DEF0 3");
    slot.item = 5;
    EXPECT_STREQ(info_object_label(probe), "DEF0 3");
    slot.object = nullptr;
    EXPECT_STREQ(info_object_label(nullptr), "");
}

// Labels are returned in four buffers used in turn, so a pointer holds for three more calls. Here
// the first call fills one buffer, the loop the other three, and the fifth call comes back to the
// first.
TEST_F(InfoLabels, FourBuffersInTurn)
{
    hostile->call_sign = const_cast<char*>("First");
    const char* first = info_object_label(hostile);
    hostile->call_sign = const_cast<char*>("Other");
    for (int i = 0; i < 3; ++i) info_object_label(hostile);
    EXPECT_STREQ(first, "TER/MIL First") << "kept across three further labels";
    info_object_label(hostile);
    EXPECT_STREQ(first, "TER/MIL Other") << "the fifth label takes its buffer";
    hostile->call_sign = nullptr;
}

TEST_F(InfoLabels, LongNamesAreCutNeverOverrun)
{
    std::string name(300, 'n');
    hostile->call_sign = name.data();
    const std::string label = info_object_label(hostile);
    // The prefix takes 8 of the 79 characters, which leaves 71 of the 300 in the name.
    EXPECT_EQ(label.size(), 79u);
    EXPECT_EQ(label.compare(0, 8, "TER/MIL "), 0);
    names[DEF_CRAFT] = std::string(300, 'd');
    // display_name points into the string, so the string has to be assigned before data() is
    // taken.
    infos[DEF_CRAFT].display_name = names[DEF_CRAFT].data();
    hostile->call_sign = nullptr;
    EXPECT_EQ(std::string(info_object_label_bare(hostile)), std::string(79, 'd'));
    // Progress 0 counts as a scan under way and not as an unset value, so it hides the long class
    // name.
    hostile->ident_progress = 0;
    EXPECT_STREQ(info_object_label(hostile), "0%");
}

TEST_F(InfoLabels, ClassFlagsTakeEnvironmentBitsAndSiteWords)
{
    // Of these three bits only 0x20 comes through; 0x400 is added from env_flags, and 0x20 | 0x400
    // = 0x420.
    defs[DEF_CRAFT].flags = 0x800 | 0x20 | 0x1000;
    infos[DEF_CRAFT].env_flags = 0x400;
    EXPECT_EQ(info_object_class_flags(hostile), 0x420) << "0x800 of FLAGS is 'not collidable', not 'air'";
    // Site objects have no def, so the word follows the site type: types 1 and 2 give 0x1082, type
    // 4 gives 0x100A, types 10 and 12 give 0x1003.
    const struct {
        int site;
        int32_t flags;
    } cases[] = {{0, 0x1082}, {4, 0x1082}, {1, 0x100A}, {2, 0x1003}, {3, 0x1003}};
    for (const auto& c : cases) EXPECT_EQ(info_object_class_flags(site_object(c.site)), c.flags) << c.site;
    defs[DEF_CRAFT].flags = 0x200;
    hostile->ident_progress = 5;
    EXPECT_EQ(info_scan_percent(hostile), 100) << "a class that is always identified";
}

TEST_F(InfoLabels, SiteQueriesAndColours)
{
    dynamic* planet = site_object(0);
    dynamic* gate = site_object(1);
    EXPECT_EQ(info_object_site_type(planet), 1);
    EXPECT_EQ(info_object_site_type(hostile), -1);
    EXPECT_TRUE(info_object_is_zone_site(site_object(2)));
    EXPECT_FALSE(info_object_is_zone_site(gate));
    // The casts keep the comparison unsigned, as 0xFF00FF00 has its top bit set. The plain -1
    // below is the answer for a type without a colour.
    EXPECT_EQ(uint32_t(info_site_colour(planet)), 0xFF00FF00u);
    EXPECT_EQ(uint32_t(info_site_colour(site_object(4))), 0xFF7F7F7Fu);
    EXPECT_EQ(info_site_colour(gate), -1);
    region* links[2] = {&surface, &space};
    sites[0].links = links;
    sites[0].link_count = 2;
    EXPECT_EQ(info_object_child_region(planet), &surface);
    region* saved = loaded_regions;
    // With space as the sole loaded region, no other region can supply an entrance. The old head
    // of the list is put back below.
    loaded_regions = &space;
    space.next_loaded = nullptr;
    EXPECT_EQ(info_region_entrance_id(&surface), 100);
    sites[0].links[0] = &space;
    sites[0].links[1] = &surface;
    EXPECT_EQ(info_region_entrance_id(&surface), 0) << "only the first link is an entrance";
    loaded_regions = saved;
    // links is a local array, so the site must drop it before the test returns.
    sites[0].links = nullptr;
    sites[0].link_count = 0;
}

TEST_F(InfoLabels, WeaponItemNamesAndCraftClasses)
{
    EXPECT_STREQ(info_weapon_item_name(197), "INFO_PMR");
    EXPECT_STREQ(info_weapon_item_name(9999), "INFO_NONE");
    AssetClass* ship = papi_asset_class(papi);
    ASSERT_NE(ship, nullptr);
    // The class follows the group of the slot: slot 1 is the first fighter and slot 17 the first
    // shuttle, both with class index 0.
    EXPECT_EQ(craft_asset_class(&craft_slots[1]), asset_class_fighter_class(ship, 0));
    EXPECT_EQ(craft_asset_class(&craft_slots[17]), asset_class_shuttle_class(ship, 0));
    EXPECT_EQ(craft_asset_class(&craft_slots[SLOT_COMMAND_CRAFT]), ship);
    craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_ABOARD;
    EXPECT_EQ(craft_asset_class(&craft_slots[1]), ship) << "without the command craft in use";
    EXPECT_EQ(asset_class_cargo_capacity(ship), 2000);
    EXPECT_EQ(ship->CrewQuota(5).capacity, 4) << "room for four marines";
    EXPECT_EQ(ship->CrewQuota(8).capacity, 0);
    EXPECT_TRUE(ship->NotListed(12));
}

}  // namespace
