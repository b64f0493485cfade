// Scene files read from images made by the scene writer: points, children
// (models through the loader, nested groups from the same file) and
// records with their child pointers; the empty scene; the binding of a
// region's sites with the radius by site type; damaged files refused with
// their reason; and the scene compiler's output read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "tests/support/testenv.h"
#include "vxflight/scripts/scene_file.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

// The ".3D" children come from here: one group per name (radius 50), and a
// count of the requests. A name starting with "missing" cannot be had.
std::map<std::string, model_group*> fake_models;
int fake_requests = 0;

// Stands in for the model loader that options hands to the parser. It counts each request first,
// so failed ones count too, then returns the group stored under the name. Two requests for
// "gate.3D" give one pointer, which lets the tests compare children by address.
model_group* fake_load(const char* name)
{
    ++fake_requests;
    // The test comes before the map lookup. operator[] would otherwise leave a null entry under
    // the name, and TearDown dereferences each entry it finds.
    if (std::strncmp(name, "missing", 7) == 0)
        return nullptr;
    // A reference into the map: operator[] adds a null pointer for a new name, and the assignment
    // below fills that same entry.
    model_group*& g = fake_models[name];
    if (!g) {
        g = model_group_new(name);
        g->radius = 50.0f;
    }
    return g;
}

// Builds a record whose header bit is set, so its child number is checked against the group's
// children and turned into a group pointer. The number goes into the source record and not into
// header.group. Both positions get the same point; a test that needs them to differ changes one
// afterwards. The length is left at its default, which the data block sums below count as 195
// bytes.
scene_record_source header_record(int child, uint16_t site, const vec3d& at)
{
    scene_record_source r;
    r.header.flags = OBJFLAG_HEADER;
    r.header.def_index = site;
    r.header.position = at;
    r.header.orientation.position = at;
    r.header.presence = PRESENCE_IN_WORLD;
    r.header.value_118 = 0xFF;
    r.child = child;
    return r;
}

// Holds a region with four sites, numbered 100 to 103, for the parser and the binding to check
// against. Each test frees the scene it parsed; the fake models are shared between groups and stay
// until TearDown.
class SceneRead : public ::testing::Test {
protected:
    region r{};
    region_site sites[4] = {};
    const char* site_names[4] = {"PLANET", "GATE", "ANCHORAGE", "BELT"};

    void SetUp() override
    {
        // The counter lives outside the fixture, so without this a test would start with the
        // requests of the tests before it.
        fake_requests = 0;
        region_clear(&r);
        r.key = "TESTZ";
        r.first_site_id = 100;
        r.site_count = 4;
        r.sites = sites;
        // Types 1 and 10 take their radius from the site, 4 and 8 from the group they are drawn
        // with, so the four sites cover both ways.
        const int types[4] = {1, 4, 8, 10};
        for (int i = 0; i < 4; ++i) {
            sites[i].id = int16_t(100 + i);
            sites[i].type = int16_t(types[i]);
            sites[i].name = site_names[i];
        }
        const float belt = 0.25f, planet = 6.4f;
        // Copies the four bytes of the float unchanged; an assignment could convert the number.
        // The radius is this value times 1000000: 6.4 gives 6400000 for the planet and 0.25 gives
        // 250000 for the belt.
        std::memcpy(&sites[0].value_70, &planet, 4);
        std::memcpy(&sites[3].value_70, &belt, 4);
    }
    void TearDown() override
    {
        for (auto& [name, g] : fake_models) {
            // The name is a separate allocation that goes back through std::free, while the group
            // itself is deleted. The name has to go first, since it is reached through the group.
            std::free(g->name);
            delete g;
        }
        fake_models.clear();
    }

    // The options both parse and the direct calls use. The name given here becomes the name of the
    // group, whatever name the image carries, and the region supplies the site range that records
    // are checked against.
    scene_read_options options(bool with_region = true)
    {
        scene_read_options o;
        o.name = "TESTZ.3DC";
        o.site_region = with_region ? &r : nullptr;
        o.load_child = fake_load;
        return o;
    }

    // Parses a whole image held in memory. On success g receives a group that the caller must
    // release with scene_group_free; on failure g is null and error, if given, holds the reason.
    scene_status parse(const std::vector<uint8_t>& image, model_group** g, std::string* error,
                       bool with_region = true)
    {
        return scene_file_parse(image.data(), image.size(), options(with_region), g, error);
    }

    // A scene with a statics at each of the four sites: two models and a
    // nested group holding one record of its own.
    static scene_group_source four_sites()
    {
        // The records refer to the children by position: 0 is "gate.3D", 1 is "mark.3D" and 2 is
        // the nested cluster. A child with a null second member is a model for the loader; one
        // with a group there is written into the image itself.
        scene_group_source top;
        top.radius = 9.0f;
        top.points = {{1, 2, 3}, {-4, 5.5, 6}};
        top.children.push_back({"gate.3D", nullptr});
        top.children.push_back({"mark.3D", nullptr});
        scene_child_source nested{"cluster", std::make_unique<scene_group_source>()};
        nested.nested->children.push_back({"gate.3D", nullptr});
        // Child 0 here counts in the cluster's own list, which happens to hold "gate.3D" too. Site
        // 7 is below the region's first site, so it names none.
        nested.nested->records.push_back(header_record(0, 7, {1, 1, 1}));
        // Moved, because the child owns its nested group.
        top.children.push_back(std::move(nested));
        top.records.push_back(header_record(1, 100, {0, 0, 0}));
        top.records.push_back(header_record(0, 101, {4e7, 0, 0}));
        top.records.push_back(header_record(2, 102, {9e6, 3e6, 0}));
        top.records.push_back(header_record(1, 103, {2e7, -1e7, 0}));
        return top;
    }
};

// Collects the linked records in list order, which is the order of the file. The tests rely on
// that to match index i with the i-th source record.
std::vector<object_header*> records_of(model_group* g)
{
    std::vector<object_header*> out;
    for (object_header* h = g->objects; h; h = h->next)
        out.push_back(h);
    return out;
}

TEST_F(SceneRead, ReadsPointsChildrenAndRecordsWithTheirChildPointers)
{
    scene_group_source src = four_sites();
    // A record without the header bit keeps its model-group field as it is.
    scene_record_source plain = header_record(0, 5, {7, 8, 9});
    plain.header.flags = 0x10;
    // There are only three children, so 77 would be refused if the header bit were set. Without
    // the bit the number is not an index: the group pointer stays null and 77 is kept in
    // child_fields.
    plain.child = 77;
    plain.length = 140;
    src.records.push_back(plain);
    const std::vector<uint8_t> image = scene_file_image("TESTZ", src);

    model_group* g = nullptr;
    std::string error;
    ASSERT_EQ(parse(image, &g, &error), scene_status::ok) << error;
    // The name comes from the options; the image itself says "TESTZ".
    EXPECT_STREQ(g->name, "TESTZ.3DC");
    EXPECT_EQ(g->point_count, 2);
    EXPECT_EQ(g->count, 5);
    EXPECT_EQ(g->sub_count, 3);
    EXPECT_FLOAT_EQ(g->radius, 9.0f);
    EXPECT_EQ(g->model, nullptr);
    EXPECT_FALSE(g->flags & GROUP_CACHED);
    ASSERT_NE(g->scene_data, nullptr);
    ASSERT_EQ(g->scene_data->points.size(), 2u);
    EXPECT_DOUBLE_EQ(g->scene_data->points[1].y, 5.5);
    // The data block holds the points, the child slots and the record bytes.
    EXPECT_EQ(g->scene_data->data.size(), 2 * 24 + 3 * 4 + 4 * 195 + 140u);

    // The model children come through the loader, once each name is met:
    // the top group's "gate.3D" and the nested group's are the same group.
    EXPECT_EQ(fake_requests, 3);
    EXPECT_EQ(g->subs[0], fake_models["gate.3D"]);
    EXPECT_EQ(g->subs[1], fake_models["mark.3D"]);
    model_group* cluster = g->subs[2];
    EXPECT_STREQ(cluster->name, "cluster");
    EXPECT_NE(cluster->scene_data, nullptr);
    // Null links on both sides: the nested group is reached through its parent's children and is
    // not chained to other groups.
    EXPECT_EQ(cluster->older, nullptr);
    EXPECT_EQ(cluster->newer, nullptr);
    ASSERT_EQ(cluster->count, 1);
    EXPECT_EQ(cluster->objects->group, fake_models["gate.3D"]);
    EXPECT_EQ(cluster->objects->def_index, 7);

    const std::vector<object_header*> recs = records_of(g);
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0]->group, g->subs[1]);
    EXPECT_EQ(recs[1]->group, g->subs[0]);
    EXPECT_EQ(recs[2]->group, cluster);
    EXPECT_EQ(recs[1]->def_index, 101);
    EXPECT_DOUBLE_EQ(recs[1]->orientation.position.x, 4e7);
    EXPECT_EQ(recs[1]->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(recs[1]->value_118, 0xFF);
    EXPECT_EQ(recs[4]->group, nullptr);
    EXPECT_EQ(recs[4]->flags, 0x10u);
    EXPECT_EQ(g->scene_data->child_fields[4], 77);
    // Pointer fields of the images are null once read.
    for (object_header* h : recs) {
        EXPECT_EQ(h->region_ptr, nullptr);
        EXPECT_EQ(h->model, nullptr);
    }
    scene_group_free(g);
}

// A record's flag word that claims a full object is read as the plain
// header it is: code that sees the flag takes the record for one.
TEST_F(SceneRead, ARecordNeverCountsAsAFullObject)
{
    scene_group_source src = four_sites();
    scene_record_source claimed = header_record(0, 5, {7, 8, 9});
    // Both bits are set, so the test can tell that only the full object bit is dropped while the
    // header bit survives.
    claimed.header.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
    src.records.push_back(claimed);
    model_group* g = nullptr;
    std::string error;
    ASSERT_EQ(parse(scene_file_image("TESTZ", src), &g, &error), scene_status::ok) << error;
    const std::vector<object_header*> recs = records_of(g);
    ASSERT_FALSE(recs.empty());
    for (object_header* h : recs) EXPECT_FALSE(h->flags & OBJFLAG_DYNAMIC);
    EXPECT_TRUE(recs.back()->flags & OBJFLAG_HEADER);
    scene_group_free(g);
}

TEST_F(SceneRead, TheEmptySceneHasNoDataBlock)
{
    const std::vector<uint8_t> image = scene_file_image("", scene_group_source{});
    // Four bytes of magic, two of name length, one ending the empty name, four of size and 84 of
    // head make 95. The size field therefore sits at 7 and counts the head but not itself.
    EXPECT_EQ(image.size(), 95u);
    EXPECT_EQ(bytes_get<int32_t>(image.data() + 7), 84) << "the size field";
    model_group* g = nullptr;
    std::string error;
    ASSERT_EQ(parse(image, &g, &error), scene_status::ok) << error;
    EXPECT_EQ(g->objects, nullptr);
    EXPECT_EQ(g->subs, nullptr);
    EXPECT_EQ(g->count, 0);
    EXPECT_TRUE(g->scene_data->points.empty());
    EXPECT_TRUE(g->scene_data->data.empty());
    // An empty scene binds a region without sites.
    region none{};
    region_clear(&none);
    EXPECT_TRUE(scene_bind_region(g, &none, nullptr));
    EXPECT_EQ(none.scene, g);
    scene_group_free(g);
}

TEST_F(SceneRead, AWrongMagicIsNoScene)
{
    std::vector<uint8_t> image = scene_file_image("", scene_group_source{});
    // One changed bit in the magic is enough. The answer is not_scene and not bad, so a caller can
    // tell another kind of file from a damaged scene. The null error pointer shows that the reason
    // is optional.
    image[0] ^= 1;
    model_group* g = nullptr;
    EXPECT_EQ(parse(image, &g, nullptr), scene_status::not_scene);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(scene_file_parse(nullptr, 0, options(), &g, nullptr), scene_status::not_scene);
}

TEST_F(SceneRead, BindingMakesTheStaticsTheSitesObjects)
{
    scene_group_source src = four_sites();
    // The drawing position is where a site's object stands.
    src.records[1].header.position = {1, 1, 1};
    // Statics that name no site: a definition below the first site and one
    // at 2048, beyond the site numbers.
    src.records.push_back(header_record(0, 5, {0, 0, 0}));
    src.records.push_back(header_record(0, 2048, {0, 0, 0}));
    model_group* g = nullptr;
    std::string error;
    ASSERT_EQ(parse(scene_file_image("TESTZ", src), &g, &error), scene_status::ok) << error;

    object_header stale;
    // The sites and the shot list start with leftovers, so the checks below prove that binding
    // replaces the object, clears arrived and empties the list, and do not pass merely because the
    // fields were zero.
    for (region_site& s : sites) {
        s.object = &stale;
        s.arrived = 1;
    }
    shot leftover;
    r.shots = &leftover;
    std::string unbound;
    ASSERT_TRUE(scene_bind_region(g, &r, &unbound)) << unbound;
    EXPECT_EQ(r.scene, g);
    EXPECT_EQ(r.shots, nullptr);
    const std::vector<object_header*> recs = records_of(g);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sites[i].object, recs[size_t(i)]);
        EXPECT_EQ(sites[i].arrived, 0);
        EXPECT_EQ(recs[size_t(i)]->region_ptr, &r);
    }
    // The source gave this record a position of 1, 1, 1 and left 4e7 in its orientation, so the
    // value shows that binding copies the orientation's position over the other.
    EXPECT_DOUBLE_EQ(recs[1]->position.x, 4e7);
    // Planets and fields take their radius from the site, the others from
    // the group they are drawn with.
    EXPECT_FLOAT_EQ(recs[0]->radius, 6.4f * 1000000.0f);
    EXPECT_FLOAT_EQ(recs[1]->radius, 50.0f);
    EXPECT_FLOAT_EQ(recs[2]->radius, g->subs[2]->radius);
    EXPECT_FLOAT_EQ(recs[3]->radius, 250000.0f);
    // The two records that name no site still get the region pointer; only the site table passes
    // them by.
    EXPECT_EQ(recs[4]->region_ptr, &r);
    EXPECT_EQ(recs[5]->region_ptr, &r);
    scene_group_free(g);
}

TEST_F(SceneRead, SiteRadiusByType)
{
    model_group group{};
    group.radius = 321.0f;
    region_site s{};
    const float value = 2.5f;
    std::memcpy(&s.value_70, &value, 4);
    // Types 1 to 3, 10 and 12 give 2.5 times 1000000, which is 2500000. The rest, 11 between two
    // of them included, give the group's 321.
    for (int type = 1; type <= 12; ++type) {
        SCOPED_TRACE(type);
        s.type = int16_t(type);
        const bool from_site = type <= 3 || type == 10 || type == 12;
        EXPECT_FLOAT_EQ(scene_site_radius(&s, &group), from_site ? 2500000.0f : 321.0f);
    }
}

TEST_F(SceneRead, ASiteLeftWithoutItsStaticIsNamed)
{
    scene_group_source src = four_sites();
    src.records.erase(src.records.begin() + 2);   // site 102
    model_group* g = nullptr;
    std::string error;
    // Parsing succeeds with site 102 absent. Only the binding looks at whether each site has its
    // static, and it reports the first gap by the site's name and not its number.
    ASSERT_EQ(parse(scene_file_image("TESTZ", src), &g, &error), scene_status::ok) << error;
    std::string unbound;
    EXPECT_FALSE(scene_bind_region(g, &r, &unbound));
    EXPECT_EQ(unbound, "ANCHORAGE");
    scene_group_free(g);
}

// --- damaged files ----------------------------------------------------------------

// Offsets in an image of one top group named "S": the size field at 8, the
// head at 12 (counts at 12, 14, 16), the body at 96.
constexpr size_t SIZE_AT = 8, POINTS_AT = 12, RECORDS_AT = 14, CHILDREN_AT = 16, BODY_AT = 96;

// Builds a chain of groups, each the only child of the one above. The pointer steps down into the
// group just added, so levels counts the groups below the top one.
std::vector<uint8_t> nested_deep(int levels)
{
    scene_group_source top;
    scene_group_source* at = &top;
    for (int i = 0; i < levels; ++i) {
        at->children.push_back({"inner", std::make_unique<scene_group_source>()});
        at = at->children.back().nested.get();
    }
    return scene_file_image("S", top);
}

TEST_F(SceneRead, DamagedFilesAreRefusedWithTheReason)
{
    scene_group_source one;
    one.points = {{1, 2, 3}};
    one.children.push_back({"gate.3D", nullptr});
    one.records.push_back(header_record(0, 100, {0, 0, 0}));
    one.records.push_back(header_record(0, 101, {0, 0, 0}));
    one.records.push_back(header_record(0, 102, {0, 0, 0}));
    one.records.push_back(header_record(0, 103, {0, 0, 0}));
    const std::vector<uint8_t> good = scene_file_image("S", one);
    // The records begin after the point and the child slot.
    const size_t record0 = BODY_AT + 24 + 4;

    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        const char* reason;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of the good image and changes one thing, so the reason
    // found belongs to that change alone.
    auto edited = [&](auto&& edit) {
        std::vector<uint8_t> b = good;
        edit(b);
        return b;
    };
    // The head runs from 12 to 96, so 50 bytes end inside it. The next case keeps six bytes, the
    // magic and the name length, and none of the name.
    cases.push_back({"a cut head", std::vector<uint8_t>(good.begin(), good.begin() + 50), "head is cut short"});
    cases.push_back({"a cut name", std::vector<uint8_t>(good.begin(), good.begin() + 6), "name"});
    cases.push_back({"a size too large", edited([](auto& b) { bytes_put<int32_t>(b.data() + SIZE_AT, bytes_get<int32_t>(b.data() + SIZE_AT) + 4); }),
                     "sizes do not"});
    cases.push_back({"a size too small", edited([](auto& b) { bytes_put<int32_t>(b.data() + SIZE_AT, bytes_get<int32_t>(b.data() + SIZE_AT) - 4); }),
                     "sizes do not add up"});
    // The head alone takes 84 bytes, so 80 cannot be right whatever follows it.
    cases.push_back({"a size below the head", edited([](auto& b) { bytes_put<int32_t>(b.data() + SIZE_AT, 80); }),
                     "below the group head"});
    // The first record's length word is at 96 + 24 + 4 = 124 and its fields start two bytes later.
    // The child field lies 50 bytes in, at 176. With one child the only valid index is 0, so 1 is
    // the nearest wrong value.
    cases.push_back({"child index C", edited([&](auto& b) { bytes_put<int32_t>(b.data() + record0 + 2 + 50, 1); }),
                     "names child 1 of 1"});
    cases.push_back({"a negative child index", edited([&](auto& b) { bytes_put<int32_t>(b.data() + record0 + 2 + 50, -1); }),
                     "names child -1"});
    cases.push_back({"a short record", edited([&](auto& b) { bytes_put<int16_t>(b.data() + record0, 125); }),
                     "fewer than its fields"});
    cases.push_back({"a negative point count", edited([](auto& b) { bytes_put<int16_t>(b.data() + POINTS_AT, -1); }),
                     "negative count"});
    cases.push_back({"a negative record count", edited([](auto& b) { bytes_put<int16_t>(b.data() + RECORDS_AT, -3); }),
                     "negative count"});
    cases.push_back({"more records than bytes", edited([](auto& b) { bytes_put<int16_t>(b.data() + RECORDS_AT, 30000); }),
                     "do not fit"});
    cases.push_back({"more children than bytes", edited([](auto& b) { bytes_put<int16_t>(b.data() + CHILDREN_AT, 30000); }),
                     "do not fit"});
    // The site field lies 115 bytes into the record, at 241. Sites end at 103, so 104 is the first
    // number past them.
    cases.push_back({"a site beyond the region's sites", edited([&](auto& b) { bytes_put<uint16_t>(b.data() + record0 + 2 + 115, 104); }),
                     "beyond the 4 sites of TESTZ"});
    cases.push_back({"a negative name length", edited([](auto& b) { bytes_put<int16_t>(b.data() + 4, -2); }),
                     "negative length"});
    cases.push_back({"deep nesting", nested_deep(SCENE_MAX_DEPTH + 1), "nested deeper"});
    {
        // Children in the head but a size of 84: no data block to hold them.
        std::vector<uint8_t> b = scene_file_image("S", scene_group_source{});
        // The size field still says 84, the head alone, while the head now claims one child. The
        // appended bytes are a well-formed child name, so the refusal comes from the sizes and not
        // from a cut name.
        bytes_put<int16_t>(b.data() + CHILDREN_AT, 1);
        const uint8_t child[] = {7, 0, 'g', 'a', 't', 'e', '.', '3', 'D', 0};
        b.insert(b.end(), child, child + sizeof child);
        cases.push_back({"children without a data block", b, "children but no data block"});
    }
    {
        // A nested child whose own size does not add up.
        std::vector<uint8_t> b = nested_deep(1);
        // Past the top group's head come its child slot of 4 bytes, the name length of 2 and
        // "inner" with its ending zero, 6 bytes: the nested size is at 108. It was 84 for an empty
        // group, and 88 claims four bytes that are not there. The reason names the child, so a
        // fault deep in a file can be found.
        const size_t child_size_at = BODY_AT + 4 + 2 + 6;
        bytes_put<int32_t>(b.data() + child_size_at, 88);
        cases.push_back({"a nested size that does not add up", b, "child 0 (inner)"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_group* g = nullptr;
        std::string error;
        EXPECT_EQ(parse(c.image, &g, &error), scene_status::bad);
        EXPECT_EQ(g, nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Nesting up to the limit is read.
    model_group* g = nullptr;
    std::string error;
    ASSERT_EQ(parse(nested_deep(SCENE_MAX_DEPTH), &g, &error), scene_status::ok) << error;
    scene_group_free(g);
    // The unchanged image is read, and none of its cut prefixes is.
    ASSERT_EQ(parse(good, &g, &error), scene_status::ok) << error;
    scene_group_free(g);
    // Starts at 4 to keep the magic whole, since a wrong magic gives not_scene instead. On the
    // first pass g still holds the address freed just above, so the null check also shows that a
    // failed parse resets the pointer.
    for (size_t n = 4; n < good.size(); ++n) {
        ASSERT_EQ(scene_file_parse(good.data(), n, options(), &g, &error), scene_status::bad) << n;
        ASSERT_EQ(g, nullptr);
    }
    // Nor is a cut prefix of one whose nested group comes before another
    // child: a whole nested child does not make the cut file whole.
    scene_group_source two;
    two.children.push_back({"inner", std::make_unique<scene_group_source>()});
    two.children.push_back({"gate.3D", nullptr});
    const std::vector<uint8_t> nested_first = scene_file_image("S", two);
    ASSERT_EQ(parse(nested_first, &g, &error), scene_status::ok) << error;
    scene_group_free(g);
    for (size_t n = 4; n < nested_first.size(); ++n) {
        ASSERT_EQ(scene_file_parse(nested_first.data(), n, options(), &g, &error), scene_status::bad) << n;
        ASSERT_EQ(g, nullptr);
    }
}

TEST_F(SceneRead, AModelChildThatCannotBeLoadedIsNamed)
{
    scene_group_source src;
    src.children.push_back({"missing_gate.3D", nullptr});
    src.records.push_back(header_record(0, 100, {0, 0, 0}));
    model_group* g = nullptr;
    std::string error;
    // A status of its own, apart from bad: the file is sound but a model it needs is not to be
    // had. The error is then the bare model name, ready for a message.
    EXPECT_EQ(parse(scene_file_image("S", src), &g, &error), scene_status::missing_model);
    EXPECT_EQ(error, "missing_gate.3D");
    EXPECT_EQ(g, nullptr);
}

// --- the scene compiler -------------------------------------------------------------

struct CompileResult {
    // Stays -1 if the source could not be written and the compiler never ran, so neither the
    // success nor the refusal tests can pass by accident.
    int exit_code = -1;
    std::string err;
    std::vector<uint8_t> bytes;
};

// Writes the source to a temporary directory, runs the compiler on it as a separate process and
// reads the output into memory. Callers judge the run by exit_code; bytes matter only after a 0.
CompileResult scenecomp_run(const std::string& source)
{
    testenv::TempDir dir;
    CompileResult out;
    if (!testenv::write_file(dir / "src.scn", source))
        return out;
    const testenv::ProcessResult r =
        testenv::run_process({testenv::tools_dir() + "/scenecomp", "-o", dir / "out.3DC", dir / "src.scn"}, dir.path());
    out.exit_code = r.exit_code;
    out.err = r.err;
    std::string bytes;
    testenv::read_file(dir / "out.3DC", bytes);
    out.bytes.assign(bytes.begin(), bytes.end());
    return out;
}

TEST_F(SceneRead, TheCompiledSourceReadsBackRecordForRecord)
{
    const CompileResult c = scenecomp_run(
        "# a test scene\n"
        "name \"ROUND TRIP\"\n"
        "radius 12.5 flags 0x101\n"
        "point 1 2 3\n"
        "child \"gate.3D\"\n"
        "child cluster {\n"
        "    child \"mark.3D\"\n"
        "    record { child 0 site 9 position 5 5 5 }\n"
        "}\n"
        "record { site 100 child 1 position 0 -1.5 2e6 radius 7 }\n"
        "record {\n"
        "    flags 0x10 child 42 site 101 presence 0x7F state 3 length 130\n"
        "    position 1 2 3\n"
        "}\n"
        "record { site 102 child 0 position 9 9 9 }\n"
        "record { site 103 child 0 position 9 9 9 }\n");
    ASSERT_EQ(c.exit_code, 0) << c.err;
    ASSERT_GT(c.bytes.size(), 11u);
    // "ROUND TRIP" has ten characters; the stored length leaves out the ending zero.
    EXPECT_EQ(bytes_get<int16_t>(c.bytes.data() + 4), 10) << "the name";
    model_group* g = nullptr;
    std::string error;
    ASSERT_EQ(parse(c.bytes, &g, &error), scene_status::ok) << error;
    EXPECT_FLOAT_EQ(g->radius, 12.5f);
    EXPECT_EQ(g->flags, 0x101);
    ASSERT_EQ(g->sub_count, 2);
    EXPECT_STREQ(g->subs[1]->name, "cluster");
    EXPECT_EQ(g->subs[1]->objects->def_index, 9);
    EXPECT_EQ(g->subs[1]->objects->group, fake_models["mark.3D"]);

    const std::vector<object_header*> recs = records_of(g);
    ASSERT_EQ(recs.size(), 4u);
    const object_header& a = *recs[0];
    // This record's source gives no flags, presence or state, so these checks show the compiler's
    // defaults. They match what header_record sets by hand.
    EXPECT_EQ(a.flags, OBJFLAG_HEADER);
    EXPECT_EQ(a.group, g->subs[1]);
    EXPECT_EQ(a.def_index, 100);
    EXPECT_DOUBLE_EQ(a.position.z, 2e6);
    EXPECT_DOUBLE_EQ(a.orientation.position.y, -1.5);
    EXPECT_FLOAT_EQ(a.radius, 7.0f);
    EXPECT_EQ(a.presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(a.value_118, 0xFF);
    EXPECT_FLOAT_EQ(a.orientation.rotation[0], 1.0f);
    const object_header& b = *recs[1];
    EXPECT_EQ(b.flags, 0x10u);
    EXPECT_EQ(b.group, nullptr);
    // Child 42 is accepted with two children present because flags 0x10 replaces the default and
    // so leaves out the header bit.
    EXPECT_EQ(g->scene_data->child_fields[1], 42);
    EXPECT_EQ(b.presence, 0x7F);
    EXPECT_EQ(b.value_118, 3);
    // One point, two child slots, three records of default length and one of 130 bytes: 24 + 8 +
    // 585 + 130 = 747.
    EXPECT_EQ(g->scene_data->data.size(), 24 + 2 * 4 + 3 * 195 + 130u);
    // Written again from what was read, the records give the same bytes.
    scene_group_source again;
    again.radius = g->radius;
    again.flags = g->flags;
    again.points = g->scene_data->points;
    again.children.push_back({"gate.3D", nullptr});
    scene_child_source cluster{"cluster", std::make_unique<scene_group_source>()};
    cluster.nested->children.push_back({"mark.3D", nullptr});
    // The header copied here carries the group pointer set by the parser. The byte comparison
    // below holds only if the writer leaves such pointers out and uses the child number given
    // beside it.
    cluster.nested->records.push_back({*g->subs[1]->objects, 0, 195});
    again.children.push_back(std::move(cluster));
    for (size_t i = 0; i < recs.size(); ++i)
        again.records.push_back({*recs[i], g->scene_data->child_fields[i], i == 1 ? 130u : 195u});
    // Compares whole files, so a field the checks above do not look at is covered as well.
    EXPECT_EQ(scene_file_image("ROUND TRIP", again), c.bytes);
    scene_group_free(g);
}

TEST_F(SceneRead, TheCompilerRefusesWhatTheGameWouldNot)
{
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"record { child 0 }\n", "names child 0 of 0"},
        {"child gate\n", "is no model"},
        {"child \"gate.3D\" { }\n", "names a model"},
        {"record { length 100 }\n", "outside"},
        {"colour red\n", "unknown word"},
        {"child inner { record { child 0 }\n", "no closing"},
    };
    // Each source holds one mistake. Besides the message, the output must contain the source
    // file's name and a colon, so that the author of a scene sees where the complaint comes from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const CompileResult r = scenecomp_run(c.source);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("src.scn:"), std::string::npos) << r.err;
    }
}

}  // namespace
