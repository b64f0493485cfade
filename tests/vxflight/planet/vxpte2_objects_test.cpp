// Surface objects: a site becomes one object of its region, a destroyed one
// comes back removed in its old place, owners and angles, the records'
// keep-alive and the surface markers.
#include <gtest/gtest.h>

#include <cstring>

#include "host/win/crand.h"
#include "terrain/pte2.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// The demo universe's definitions and classes, a surface region of the
// test planet and the outpost's bunker as a site.
struct SurfaceObjects : ::testing::Test {
    region space{}, surface{};
    // The regions only point at these, so TearDown clears each scene pointer once its region is
    // unloaded.
    model_group scenes[2];
    Pte2Planet planet;
    Pte2Region owner;
    Pte2ObjectModel model;
    Pte2Site site;
    // Index of the bunker's definition, valid only after SetUp has parsed the definitions.
    int bunker = -1;

    void SetUp() override
    {
        std::string source;
        ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
        // Compiles the demo's object source in the test, giving the definition and class images
        // that the two parsers read. The definitions are parsed before the classes.
        ObjImages images = objcomp_run(source);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
        bunker = model_find_index("bunker.3D");
        // The index must lie within the table, because the tests use it directly on
        // object_def_table.
        ASSERT_LT(bunker, object_def_count) << "the demo defines the outpost's bunker";
        sine_table_init();
        crt_srand(0);
        region* rs[2] = {&space, &surface};
        for (int i = 0; i < 2; ++i) {
            region_clear(rs[i]);
            rs[i]->index = int16_t(i + 1);
            rs[i]->key = i == 0 ? "SPACE" : "SURFACE";
            rs[i]->scene = &scenes[i];
            rs[i]->loaded = 1;
        }
        surface.kind = 7;
        player_object = nullptr;
        std::strcpy(planet.name, "SURFACE");
        planet.size = 4;
        pte2CurrentPlanet = &planet;
        // Half the side of a planet of size 4: 409,600 units. Site coordinates count from a corner
        // and game coordinates from the middle, so this is the offset between them.
        pte_half_extent = 4 * 102400.0;
        // Names that match no race or caste, so that creation has to fall back on its defaults.
        std::strcpy(owner.race, "NOBODY");
        std::strcpy(owner.caste, "NOCASTE");
        std::strcpy(model.name, "bunker");
        site.model = &model;
        // Game y is site x less the half extent, and game x is the half extent less site z. Here x
        // = 410,600 gives y = 1,000, and z = 407,600 gives x = 2,000.
        site.x = pte_half_extent + 1000.0;   // game y 1,000
        site.z = pte_half_extent - 2000.0;   // game x 2,000
        site.height = 12.0;
        site.id = 4276615;
        site.region = &owner;
    }
    // The regions are unloaded first, while the definitions and classes that their objects were
    // made from still exist.
    void TearDown() override
    {
        pte2CurrentPlanet = nullptr;
        for (region* r : {&space, &surface}) {
            region_unload(r);
            r->scene = nullptr;
        }
        object_classes_free();
        objdefs_free();
    }
    // One pass over the site as the placement makes it (a single object).
    void pass()
    {
        // A new header each time, as in a real pass: the definition is set first, then the site's
        // place, angles and owner are written over it. What persists between passes is the record
        // in the region, found by site id and the number 0.
        object_header header;
        object_header_init(&header);
        object_header_setup(&header, &surface, bunker, nullptr, 0, 0, 0);
        pte_site_to_spawn(&header, &site);
        pte_create_surface_object(&surface, site.id, 0, &header, &header, &site);
    }
    // Walks the region's own list, so it also counts objects that no record points to any more.
    int objects() const
    {
        int n = 0;
        for (const object_header* o = surface.objects; o; o = o->next) ++n;
        return n;
    }
};

} // namespace

TEST_F(SurfaceObjects, ASiteIsOneObjectHoweverOftenItIsPassed)
{
    pass();
    ASSERT_EQ(objects(), 1);
    tio_record* rec = region_find_tio(&surface, site.id, 0);
    ASSERT_NE(rec, nullptr);
    dynamic* obj = static_cast<dynamic*>(rec->object);
    ASSERT_NE(obj, nullptr);
    // Record and object point at each other, so both links have to be cut when one of them goes.
    EXPECT_EQ(obj->surface, rec);
    // Masked so that only these three flags are required; others may be set too.
    EXPECT_EQ(rec->flags & (TIO_CREATED | TIO_PLACED | TIO_NO_DEF20), TIO_CREATED | TIO_PLACED | TIO_NO_DEF20);
    EXPECT_EQ(rec->keep_alive, SURFACE_KEEP_ALIVE_MS);
    EXPECT_DOUBLE_EQ(obj->position.x, 2000.0);
    EXPECT_DOUBLE_EQ(obj->position.y, 1000.0);
    EXPECT_DOUBLE_EQ(obj->position.z, 12.0);
    // The record keeps its own copy of the position, apart from the object's.
    EXPECT_DOUBLE_EQ(rec->position.z, 12.0);
    EXPECT_EQ(obj->race, 14) << "an unknown race (15) becomes 14";
    EXPECT_EQ(obj->caste, 0) << "a caste of 20 or more becomes 0";

    // Later passes only touch the record; the object stays where it stands.
    rec->keep_alive = 10;
    site.height = 50.0;
    pass();
    pass();
    EXPECT_EQ(objects(), 1);
    EXPECT_EQ(rec->keep_alive, SURFACE_KEEP_ALIVE_MS);
    EXPECT_DOUBLE_EQ(obj->position.z, 12.0);

    // Killed: the record forgets it, the next pass makes one removed in
    // the old place.
    obj->surface->flags = (rec->flags | TIO_DESTROYED) & ~TIO_PURGED;
    // A pass makes a new object only when the record has none, so the pointer is cleared before
    // the object is deleted. It would otherwise point at freed memory.
    rec->object = nullptr;
    // Unlink from the region, release what the object holds, then delete it: the list must not
    // keep a freed object.
    region_remove_object(&surface, obj, 1);
    dynamic_free(obj, 0);
    delete obj;
    pass();
    ASSERT_EQ(objects(), 1);
    dynamic* again = static_cast<dynamic*>(rec->object);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->presence, PRESENCE_REMOVED);
    // Neither the old height of 12 nor the site's new 50 is applied.
    EXPECT_DOUBLE_EQ(again->position.z, 0.0) << "a placed record does not move its new object";

    // Gone for good: nothing more is made.
    rec->flags |= TIO_GONE;
    // With the pointer empty, only TIO_GONE stops a new object. The count of 1 below is the
    // previous object, still in the region's list.
    rec->object = nullptr;
    pass();
    EXPECT_EQ(objects(), 1);
}

TEST_F(SurfaceObjects, AKilledObjectWithTheWaitingFlagComesBackAs127)
{
    // The flag belongs to the definition, so it is set before the first pass and cleared at the
    // end. It makes the replacement PRESENCE_OUTSIDE, where the test above gets PRESENCE_REMOVED.
    object_def_table[bunker].flags |= 0x100000;
    pass();
    tio_record* rec = region_find_tio(&surface, site.id, 0);
    ASSERT_NE(rec, nullptr);
    dynamic* obj = static_cast<dynamic*>(rec->object);
    rec->flags |= TIO_DESTROYED;
    // Same steps as a kill in the test above: cut the record's link, then unlink and delete the
    // object.
    rec->object = nullptr;
    region_remove_object(&surface, obj, 1);
    dynamic_free(obj, 0);
    delete obj;
    pass();
    ASSERT_NE(rec->object, nullptr);
    EXPECT_EQ(rec->object->presence, PRESENCE_OUTSIDE);
    object_def_table[bunker].flags &= ~0x100000u;
}

TEST_F(SurfaceObjects, SiteAnglesTurnOnlyAboutTheirNonZeroAxes)
{
    object_header h;
    object_header_init(&h);
    pte_site_to_spawn(&h, &site);
    EXPECT_EQ(h.orientation.rotated, 0) << "zero angles apply no rotation";
    // The first matrix element is 1 for no turn and falls to the cosine of 90 degrees, 0, after
    // the quarter turn below.
    EXPECT_FLOAT_EQ(h.orientation.rotation.m[0], 1.0f);
    site.angle2 = 90.0f;
    pte_site_to_spawn(&h, &site);
    EXPECT_EQ(h.orientation.rotated, 1);
    EXPECT_NEAR(h.orientation.rotation.m[0], 0.0f, 1e-4f) << "a quarter turn about the vertical";
    // The turn affects the orientation only; the position stays that of the site.
    EXPECT_DOUBLE_EQ(h.orientation.position.x, 2000.0);
}

TEST_F(SurfaceObjects, TouchesReachTheRecordsOfWhatAnObjectRefersTo)
{
    pass();
    tio_record* rec = region_find_tio(&surface, site.id, 0);
    ASSERT_NE(rec, nullptr);
    rec->keep_alive = 0;
    dynamic craft;
    // A craft that refers to nothing must leave the record at 0, which shows that the later
    // refreshes come from its references.
    dynamic_touch_surface_records(&craft);
    EXPECT_EQ(rec->keep_alive, 0);
    craft.target = static_cast<dynamic*>(rec->object);
    dynamic_touch_surface_records(&craft);
    EXPECT_EQ(rec->keep_alive, SURFACE_KEEP_ALIVE_MS);
    rec->keep_alive = 0;
    // The target is cleared so that only the home station can account for the second refresh.
    craft.target = nullptr;
    craft.home_station = static_cast<dynamic*>(rec->object);
    dynamic_touch_surface_records(&craft);
    EXPECT_EQ(rec->keep_alive, SURFACE_KEEP_ALIVE_MS);
    craft.home_station = nullptr;
}

TEST_F(SurfaceObjects, MarkersOnlyForTheLoadedPlanetsRegion)
{
    pte_add_surface_marker(&space, 100.0, 200.0, 0.0, 8000.0f);
    EXPECT_EQ(space.list_154, nullptr) << "another region's marker is ignored";
    pte_add_surface_marker(&surface, 100.0, 200.0, 0.0, 8000.0f);
    ASSERT_NE(surface.list_154, nullptr);
    // The region holds the list under another type, so the node is cast back to read its fields.
    const auto* m = reinterpret_cast<const surface_marker*>(surface.list_154);
    // The reverse of the site conversion: game (100, 200) becomes x = 409,800 and z = 409,500.
    EXPECT_DOUBLE_EQ(m->x, 409600.0 + 200.0);
    EXPECT_DOUBLE_EQ(m->z, 409600.0 - 100.0);
    EXPECT_EQ(m->size, 10) << "in tiles";
    pte2FreeMarkers(&planet);
}

// The purge removes only surface objects nothing needs: kept alive, out of
// the world, referring to a game object or referred to by the player's side
// keeps them; the rest vanish and their records are freed.
TEST_F(SurfaceObjects, ThePurgeRemovesOnlyWhatNothingNeeds)
{
    pass();
    tio_record* rec = region_find_tio(&surface, site.id, 0);
    ASSERT_NE(rec, nullptr);
    dynamic* obj = static_cast<dynamic*>(rec->object);
    ASSERT_NE(obj, nullptr);
    // An object out of the world is kept for that reason alone, so it is put in the world before
    // the other reasons are tried.
    obj->presence = PRESENCE_IN_WORLD;
    dynamic other;
    // This flag makes it count as a game object, so that targeting it protects the surface object.
    other.flags |= OBJFLAG_DYNAMIC;

    // Each case sets up one reason to keep the object, and undo takes it away again. The lambdas
    // capture nothing, as plain function pointers require.
    struct Case {
        const char* what;
        void (*keep)(dynamic* obj, dynamic* other);
        void (*undo)(dynamic* obj);
    };
    const Case kept[] = {
        {"kept alive", [](dynamic*, dynamic*) {}, [](dynamic*) {}},
        {"out of the world", [](dynamic* o, dynamic*) { o->presence = PRESENCE_OUTSIDE; },
         [](dynamic* o) { o->presence = PRESENCE_IN_WORLD; }},
        {"targets a game object", [](dynamic* o, dynamic* d) { o->target = d; }, [](dynamic* o) { o->target = nullptr; }},
        {"the radar's selection", [](dynamic* o, dynamic*) { hud_selected_object = o; },
         [](dynamic*) { hud_selected_object = nullptr; }},
        {"in the priority list", [](dynamic* o, dynamic*) { menu_priority_objects[19] = o; },
         [](dynamic*) { menu_priority_objects[19] = nullptr; }},
    };
    for (const Case& c : kept) {
        // Only the first row gets a keep-alive time, recognised by its function pointer. The rest
        // run with 0, so that nothing but their own reason can save the object.
        rec->keep_alive = c.keep == kept[0].keep ? 1 : 0;
        c.keep(obj, &other);
        // Any count other than -1 would do: the purge must reset it even when it removes nothing.
        radar_contact_count = 3;
        pte_purge_surface_objects(&surface);
        EXPECT_EQ(objects(), 1) << c.what;
        EXPECT_EQ(region_find_tio(&surface, site.id, 0), rec) << c.what;
        EXPECT_EQ(radar_contact_count, -1) << "the radar's list is rebuilt";
        // Without this, a reason left over from one case would hide a failure in the next.
        c.undo(obj);
    }

    // A record whose object was destroyed stays: it keeps the site's state.
    tio_record* dead = new tio_record;
    // This record has no object and is marked destroyed. Dropping it would lose the fact, and a
    // later pass could put the object back intact.
    surface_record_init(dead, 7, 0, nullptr, TIO_DESTROYED);
    region_add_tio(&surface, dead);

    // Every reason has been undone by now, so this purge must take the object and its record
    // together.
    rec->keep_alive = 0;
    pte_purge_surface_objects(&surface);
    EXPECT_EQ(objects(), 0);
    // The lookup goes by id because obj and rec point at freed memory from here on and must not be
    // read.
    EXPECT_EQ(region_find_tio(&surface, site.id, 0), nullptr);
    EXPECT_EQ(region_find_tio(&surface, 7, 0), dead);
}
