// Hull and terrain intersection: the segment/triangle test, node meshes,
// box-only tests, movers against hulls, ground queries, the resting test
// and the intercept time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "tests/vxflight/dynamics/hull_test_models.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/planet/planets.h"

namespace {

TEST(SegmentTriangle, HitsBothWindingsAndMissesOutsideOrInPlane)
{
    const float w0[3] = {0, 0, 0}, w1[3] = {1, 0, 0}, w2[3] = {0, 1, 0};
    struct Case {
        const char* name;
        float origin[3];
        float direction[3];
        bool reversed;
        bool hit;
        float t;
    } cases[] = {
        {"down through", {0.25f, 0.25f, 1}, {0, 0, -2}, false, true, 0.5f},
        {"down through, other winding", {0.25f, 0.25f, 1}, {0, 0, -2}, true, true, 0.5f},
        {"up through", {0.25f, 0.25f, -3}, {0, 0, 4}, false, true, 0.75f},
        {"beside the triangle", {0.8f, 0.8f, 1}, {0, 0, -2}, false, false, 0},
        {"along the plane", {-1, 0.25f, 0}, {3, 0, 0}, false, false, 0},
        {"along the plane, other winding", {-1, 0.25f, 0}, {3, 0, 0}, true, false, 0},
    };
    for (const Case& c : cases) {
        float t = -1, u, v;
        const bool hit = c.reversed ? segment_triangle_test(c.origin, c.direction, w0, w2, w1, &t, &u, &v)
                                    : segment_triangle_test(c.origin, c.direction, w0, w1, w2, &t, &u, &v);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-6) << c.name;
        }
    }
}

TEST(SegmentTriangle, ParametersBeyondTheSegmentAreReported)
{
    // The test itself does not clip t; the callers keep 0 <= t <= 1.
    const float w0[3] = {0, 0, 0}, w1[3] = {1, 0, 0}, w2[3] = {0, 1, 0};
    const float origin[3] = {0.2f, 0.2f, 4}, direction[3] = {0, 0, -1};
    float t, u, v;
    ASSERT_TRUE(segment_triangle_test(origin, direction, w0, w1, w2, &t, &u, &v));
    EXPECT_NEAR(t, 4.0f, 1e-6);
}

class MeshIntersect : public ::testing::Test {
protected:
    TestHull hull{5.0f};
};

TEST_F(MeshIntersect, NearestFaceOfTheBoxIsTaken)
{
    float best = 0.0f;
    mesh_hit_triangle = -1;
    // Along renderer z from -20 to +20: enters the face at z = -5 (t = 0.375).
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(1, 2, -20), Vector4(1, 2, 20), false, 0.0f));
    EXPECT_NEAR(best, 0.375f, 1e-6);
    EXPECT_GE(mesh_hit_triangle, 0);
    EXPECT_EQ(mesh_hit_triangle % 3, 0);
    // The cached normal of that face points along z (not normalized).
    EXPECT_FLOAT_EQ(collision_hit_normal.x, 0.0f);
    EXPECT_FLOAT_EQ(collision_hit_normal.y, 0.0f);
    EXPECT_NE(collision_hit_normal.z, 0.0f);
    // The normal cache was built once, one entry per triangle behind the count.
    ASSERT_NE(hull.root.vectors, nullptr);
    EXPECT_FLOAT_EQ(hull.root.vectors[0].x, 12.0f);
}

TEST_F(MeshIntersect, SegmentsThatStopShortOrRunBesideMiss)
{
    float best = 0.0f;
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(1, 2, -20), Vector4(1, 2, -6), false, 0.0f));
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(7, 2, -20), Vector4(7, 2, 20), false, 0.0f));
    // Running in the plane of the top face, over it: its triangles are
    // parallel to the segment and miss.
    best = 0.0f;
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(-3, 5, 0), Vector4(3, 5, 0), false, 0.0f));
}

TEST_F(MeshIntersect, AHitFartherThanTheBestSoFarIsNotTaken)
{
    float best = 0.2f;
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(1, 2, -20), Vector4(1, 2, 20), false, 0.0f));
    EXPECT_FLOAT_EQ(best, 0.2f);
}

TEST_F(MeshIntersect, DegenerateTrianglesAreSkipped)
{
    Mesh* m = hull.root.model->mesh;
    // Triangles 0 and 1 are the -z face; collapse both.
    m->faces[0].position[1] = m->faces[0].position[0];
    m->faces[1].position[2] = m->faces[1].position[1];
    float best = 0.0f;
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(1, 2, -20), Vector4(1, 2, 20), false, 0.0f));
    // Only the far face (+z, t = 0.625) is left.
    EXPECT_NEAR(best, 0.625f, 1e-6);
}

TEST_F(MeshIntersect, BuiltTriangleListsTakeThePlaceOfTheFaces)
{
    // The mesh build welds the corners into its own vertices and frees the
    // faces; the hull is then read from the built list.
    Mesh* m = hull.root.model->mesh;
    m->builtVertexCount = 8;
    m->vertices = new MeshVertex[8]();
    for (int v = 0; v < 8; ++v)
        for (int c = 0; c < 3; ++c)
            m->vertices[v].position[c] = m->positions[3 * v + c] * 2.0f;   // a cube of 10
    m->listIndices = new uint16_t[36];
    for (int f = 0; f < 12; ++f)
        for (int k = 0; k < 3; ++k)
            m->listIndices[3 * f + k] = m->faces[f].position[k];
    m->builtTriangleCount = 12;
    delete[] m->faces;
    m->faces = nullptr;
    for (int i = 0; i < 3; ++i) {
        m->boundsMin[i] = -10.0f;
        m->boundsMax[i] = 10.0f;
    }
    hull.root.model->boundsMin = Vector4(-10, -10, -10);
    hull.root.model->boundsMax = Vector4(10, 10, 10);
    float best = 0.0f;
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(1, 2, -20), Vector4(1, 2, 20), false, 0.0f));
    EXPECT_NEAR(best, 0.25f, 1e-6);
    // An index beyond the built vertices leaves that triangle out.
    m->listIndices[0] = 200;
    m->listIndices[3] = 200;
    best = 0.0f;
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(1, 2, -20), Vector4(1, 2, 20), false, 0.0f));
    EXPECT_NEAR(best, 0.75f, 1e-6);
}

TEST_F(MeshIntersect, ChildNodesApplyTheirOwnPlacement)
{
    hull.add_child(1.0f, Vector4(100, 0, 0));
    float best = 0.0f;
    // The segment misses the root's box and meets the child at x = 100.
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(100, 0, -20), Vector4(100, 0, 20), false, 0.0f));
    EXPECT_NEAR(best, 19.0f / 40.0f, 1e-6);
    // Coarse tests never descend.
    best = 0.0f;
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(100, 0, -20), Vector4(100, 0, 20), true, 0.0f));
}

// A node that moves between two tests is tested where it now is, however
// often it was tested where it stood before.
TEST_F(MeshIntersect, AMovedNodeIsTestedWhereItNowIs)
{
    model_group* child = hull.add_child(1.0f, Vector4(100, 0, 0));
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        best = 0.0f;
        ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(100, 0, -20), Vector4(100, 0, 20), false, 0.0f));
    }
    child->model->SetPosition(Vector4(200, 0, 0));
    best = 0.0f;
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(100, 0, -20), Vector4(100, 0, 20), false, 0.0f));
    best = 0.0f;
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(200, 0, -20), Vector4(200, 0, 20), false, 0.0f));
    EXPECT_NEAR(best, 19.0f / 40.0f, 1e-6);
}

TEST_F(MeshIntersect, BoxOnlyTestsCountOnlyFacesEntered)
{
    hull.root.model->mesh->flags |= MESH_NO_GEOMETRY;
    struct Case {
        const char* name;
        Vector4 a, b;
        bool hit;
        float t;
    } cases[] = {
        {"entering through -z", Vector4(1, 2, -20), Vector4(1, 2, 0), true, 0.75f},
        {"crossing the box", Vector4(1, 2, -20), Vector4(1, 2, 20), true, 0.375f},
        {"leaving from inside", Vector4(1, 2, 0), Vector4(1, 2, 20), false, 0},
        {"wholly inside", Vector4(1, 2, -1), Vector4(1, 2, 1), false, 0},
        {"entering through +x on an edge", Vector4(20, 5, 5), Vector4(0, 5, 5), true, 0.75f},
    };
    for (const Case& c : cases) {
        float best = 0.0f;
        mesh_hit_triangle = -1;
        EXPECT_EQ(mesh_intersect(&hull.root, &best, c.a, c.b, false, 0.0f), c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(best, c.t, 1e-6) << c.name;
            EXPECT_EQ(mesh_hit_triangle % 3, 0) << c.name;
            EXPECT_LT(mesh_hit_triangle, 36) << c.name;
        }
    }
}

TEST_F(MeshIntersect, CoarseTestsUseTheNodeBoxWidenedByTheMargin)
{
    const float lo[3] = {-5, -5, -5}, hi[3] = {5, 5, 5};
    hull.set_bounds(lo, hi);
    float best = 0.0f;
    // Passing 2 beside the box: missed without a margin, hit with 3.
    EXPECT_FALSE(mesh_intersect(&hull.root, &best, Vector4(7, 0, -20), Vector4(7, 0, 20), true, 0.0f));
    best = 0.0f;
    ASSERT_TRUE(mesh_intersect(&hull.root, &best, Vector4(7, 0, -20), Vector4(7, 0, 20), true, 3.0f));
    EXPECT_NEAR(best, 12.0f / 40.0f, 1e-6);
    EXPECT_FLOAT_EQ(collision_hit_normal.z, -1.0f);
}

TEST(MeshIntersectNode, NodesWithoutGeometryMiss)
{
    model_group empty;
    float best = 0.0f;
    EXPECT_FALSE(mesh_intersect(&empty, &best, Vector4(0, 0, -1), Vector4(0, 0, 1), false, 0.0f));
    EXPECT_FALSE(mesh_intersect(static_cast<model_group*>(nullptr), &best, Vector4(0, 0, -1), Vector4(0, 0, 1),
                                false, 0.0f));
}

class HullWorld : public WorldFixture {
protected:
    TestHull hull{5.0f};

    void TearDown() override
    {
        for (region* r : {&space, &surface})
            for (object_header* h = r->objects; h; h = h->next)
                if (h->group == &hull.root)
                    h->group = nullptr;
        hull_ground_height = planet_ground_height;
        WorldFixture::TearDown();
    }

    // A temporary segment record from a to b.
    static shot segment(const vec3d& a, const vec3d& b, float radius = 1.0f)
    {
        shot t;
        shot_init(&t);
        t.flags = OBJFLAG_SHOT;
        t.radius = radius;
        t.prev_position = a;
        t.snapshot = b;
        return t;
    }

    dynamic* add_hull(region& r, vec3d pos)
    {
        dynamic* d = add(r, DEF_STATION, pos);
        d->radius = 8.0f;
        d->group = &hull.root;
        d->prev_position = pos;
        return d;
    }
};

TEST_F(HullWorld, ASweptShotCrossingACraftWithinOneFrameIsFound)
{
    dynamic* craft = add_hull(space, {1000, 0, 0});
    // 4,000 m in one frame, straight through the hull (game x is renderer z).
    shot s = segment({-1000, 1, 2}, {3000, 1, 2});
    ASSERT_TRUE(dynamic_hits_model(craft, &s, &craft->prev_position, 1, 0, 0.0f));
    EXPECT_NEAR(collision_hit_point.x, 995.0, 1e-3);
    EXPECT_NEAR(collision_hit_point.y, 1.0, 1e-3);
    EXPECT_NEAR(collision_hit_point.z, 2.0, 1e-3);
    shot_release(&s);
}

TEST_F(HullWorld, TheContactIsCarriedByTheTargetsOrientation)
{
    // A hull whose box stands 20 ahead of the object's origin (renderer z is
    // the object's x axis), on an object turned a quarter about z: its own
    // x axis points along world y.
    TestHull ahead(5.0f, 0.0f, 0.0f, 20.0f);
    dynamic* craft = add_hull(space, {0, 0, 0});
    craft->group = &ahead.root;
    craft->orientation.rotation = mat3f{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    shot s = segment({0, -50, 0}, {0, 50, 0});
    ASSERT_TRUE(dynamic_hits_model(craft, &s, &craft->prev_position, 1, 0, 0.0f));
    EXPECT_NEAR(collision_hit_point.x, 0.0, 1e-3);
    EXPECT_NEAR(collision_hit_point.y, 15.0, 1e-3);
    // Unturned, the box stands along world x and the segment passes it.
    craft->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    EXPECT_FALSE(dynamic_hits_model(craft, &s, &craft->prev_position, 1, 0, 0.0f));
    craft->group = nullptr;
    shot_release(&s);
}

TEST_F(HullWorld, MoversAreStretchedBySizeAndDegenerateSegmentsMiss)
{
    dynamic* craft = add_hull(space, {0, 0, 0});
    // Stops 2 short of the face at x = -5; a mover of radius 3 reaches it.
    shot s = segment({-20, 0, 0}, {-7, 0, 0}, 3.0f);
    EXPECT_FALSE(dynamic_hits_model(craft, &s, &craft->prev_position, 1, 0, 0.0f));
    EXPECT_TRUE(dynamic_hits_model(craft, &s, &craft->prev_position, 0, 0, 0.0f));
    shot still = segment({-5, 0, 0}, {-5, 0, 0}, 3.0f);
    EXPECT_FALSE(dynamic_hits_model(craft, &still, &craft->prev_position, 0, 0, 0.0f));
    shot_release(&s);
    shot_release(&still);
}

TEST_F(HullWorld, APersonMoverIsRaisedAlongItsUpAxisAndStretched)
{
    dynamic* craft = add_hull(space, {0, 0, 0});
    dynamic* p = add(space, DEF_PERSON, {-20, 0, 4.95});
    p->radius = 1.0f;
    // Walking at 4.95, just below the top face at 5: lifted by 0.1 the path
    // passes over the box.
    p->prev_position = {-20, 0, 4.95};
    p->snapshot = {-4, 0, 4.95};
    EXPECT_FALSE(dynamic_hits_model(craft, p, &craft->prev_position, 0, 0, 0.0f));
    // The same motion of a body that is not a person meets the side.
    shot s = segment(p->prev_position, p->snapshot);
    EXPECT_TRUE(dynamic_hits_model(craft, &s, &craft->prev_position, 0, 0, 0.0f));
    shot_release(&s);
    // Lower, the person's lifted path meets the side at x = -5.
    p->prev_position = {-20, 0, 4.85};
    p->snapshot = {-5.5, 0, 4.85};
    ASSERT_TRUE(dynamic_hits_model(craft, p, &craft->prev_position, 0, 0, 0.0f));
    EXPECT_NEAR(collision_hit_point.x, -5.0, 1e-3);
    EXPECT_NEAR(collision_hit_point.z, 4.95, 1e-3);
}

// What a hull test can leave behind: the contact globals and, per node, the
// group bounds and face normals it works out on first use.
struct HullTrace {
    int triangle;
    float normal[4];
    vec3d point;
    std::vector<const void*> kept;
    std::vector<int> flags;

    explicit HullTrace(const TestHull& hull)
        : triangle(mesh_hit_triangle),
          normal{collision_hit_normal.x, collision_hit_normal.y, collision_hit_normal.z, collision_hit_normal.w},
          point(collision_hit_point)
    {
        std::vector<const model_group*> nodes{&hull.root};
        nodes.insert(nodes.end(), hull.children.begin(), hull.children.end());
        for (const model_group* g : nodes) {
            kept.push_back(g->vectors);
            kept.push_back(g->bounds);
            flags.push_back(g->flags);
        }
    }
    bool operator==(const HullTrace& o) const
    {
        return triangle == o.triangle && std::memcmp(normal, o.normal, sizeof normal) == 0 &&
               point.x == o.point.x && point.y == o.point.y && point.z == o.point.z && kept == o.kept &&
               flags == o.flags;
    }
};

void mark_contact_globals()
{
    mesh_hit_triangle = 12345;
    collision_hit_normal = Vector4(7.0f, 8.0f, 9.0f);
    collision_hit_point = {1.0, 2.0, 3.0};
}

// A hull of four nodes: the root box, a turned and scaled child, one far
// out and one tested by its box only.
void build_four_nodes(TestHull& hull)
{
    model_group* turned = hull.add_child(3.0f, Vector4(12, -4, 9));
    turned->model->SetRotation(Vector4(30, 45, 10));
    Matrix4 scale;
    scale.SetIdentity();
    scale.m[0] = scale.m[5] = scale.m[10] = 1.5f;
    turned->model->SetPivotMatrix(scale);
    hull.add_child(2.0f, Vector4(-40, 6, 3));
    model_group* boxed = hull.add_child(4.0f, Vector4(0, 25, -10));
    boxed->model->mesh->flags |= MESH_NO_GEOMETRY;
}

// Lines of fire from all round a turned hull of several nodes, aimed near
// it, long and short: each one passed over is one the test itself misses
// leaving the contact globals, the bounds and the normals as they were
// (mesh_hit_triangle at -1); both kinds occur.
TEST_F(HullWorld, AGivenSegmentIsPassedOverOnlyWhenTheTestWouldMeetNothing)
{
    build_four_nodes(hull);
    dynamic* craft = add_hull(space, {500, -300, 80});
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    craft->orientation.rotation = mat3f{{c, -s, 0, s * 0.8f, c * 0.8f, -0.6f, s * 0.6f, c * 0.6f, 0.8f}};
    std::mt19937 random(17);
    std::uniform_real_distribution<double> around(-300.0, 300.0), near(-25.0, 25.0), share(0.3, 1.3);
    int passed = 0, tested = 0, hits = 0;
    for (int i = 0; i < 4000; ++i) {
        hull_reach_begin();   // each line a trace of its own
        const vec3d from{craft->position.x + around(random), craft->position.y + around(random),
                         craft->position.z + around(random)};
        // Every other line aimed wide: near the far nodes too, which builds
        // their normals.
        const double spread = i % 2 ? 2.4 : 1.0;
        const vec3d aim{craft->position.x + spread * near(random), craft->position.y + spread * near(random),
                        craft->position.z + spread * near(random)};
        vec3d d, u;
        vec3d_sub(&d, &aim, &from);
        vec3d_normalize(&u, &d);
        vec3d_scale_by(&u, i % 3 == 0 ? float(vec3d_length(&d) * share(random)) : 1000000.0f);
        vec3d to;
        vec3d_add(&to, &from, &u);
        shot line = segment(from, to, 0.0f);
        mark_contact_globals();
        const bool pass = hull_given_segment_misses(craft, &line, &craft->position);
        const HullTrace after_pass(hull);
        mark_contact_globals();
        const HullTrace before(hull);
        const bool hit = dynamic_hits_model(craft, &line, &craft->position, 1, 0, 0.0f);
        const HullTrace after_test(hull);
        if (pass) {
            ++passed;
            ASSERT_FALSE(hit) << "line " << i;
            ASSERT_EQ(after_test.triangle, -1) << "line " << i;
            ASSERT_TRUE(after_test == after_pass) << "line " << i;
        } else {
            ++tested;
            hits += hit;
            EXPECT_TRUE(after_pass == before) << "line " << i;   // a refusal changes nothing
        }
        shot_release(&line);
    }
    std::printf("[ hull     ] %d lines passed over, %d tested, %d of them hits\n", passed, tested, hits);
    EXPECT_GT(passed, 500);
    EXPECT_GT(hits, 150);
    craft->group = nullptr;
}

// Never passed over: a hull whose bounds or normals a test would still work
// out, and a node that moved since the reach was worked out, once the next
// run starts.
TEST_F(HullWorld, AGivenSegmentIsTestedWhereTheTestLeavesStateOrTheHullMoved)
{
    build_four_nodes(hull);
    dynamic* craft = add_hull(space, {0, 0, 0});
    // Game x is renderer z: along game y at renderer x = -(y).
    shot far = segment({-2000, 3000, 0}, {2000, 3000, 0}, 0.0f);
    hull_reach_begin();
    EXPECT_FALSE(hull_given_segment_misses(craft, &far, &craft->position)) << "bounds not worked out yet";
    EXPECT_FALSE(dynamic_hits_model(craft, &far, &craft->position, 1, 0, 0.0f));
    hull_reach_begin();
    EXPECT_FALSE(hull_given_segment_misses(craft, &far, &craft->position)) << "normals not built yet";
    // Lines through each node build their normals.
    shot through = segment({-1000, 0, 0}, {1000, 0, 0}, 0.0f);
    ASSERT_TRUE(dynamic_hits_model(craft, &through, &craft->position, 1, 0, 0.0f));
    const vec3d at[] = {{9, -12, 4}, {3, 40, 6}, {-10, 0, 25}};
    for (const vec3d& p : at) {
        shot s = segment({p.x, p.y, -1000}, {p.x, p.y, 1000}, 0.0f);
        dynamic_hits_model(craft, &s, &craft->position, 1, 0, 0.0f);
        shot_release(&s);
    }
    hull_reach_begin();
    EXPECT_TRUE(hull_given_segment_misses(craft, &far, &craft->position));

    // The far child moves under the far line.
    shot over = segment({2000, -1000, 50}, {2000, 1000, 50}, 0.0f);
    EXPECT_TRUE(hull_given_segment_misses(craft, &over, &craft->position));
    hull.children[1]->model->SetPosition(Vector4(0, 50, 2000));
    hull_reach_begin();
    EXPECT_FALSE(hull_given_segment_misses(craft, &over, &craft->position));
    EXPECT_TRUE(dynamic_hits_model(craft, &over, &craft->position, 1, 0, 0.0f));
    for (shot* s : {&far, &through, &over})
        shot_release(s);
    craft->group = nullptr;
}

TEST_F(HullWorld, ATinyTargetCountsAsHitWithoutAContact)
{
    dynamic* craft = add_hull(space, {0, 0, 0});
    craft->radius = 0.5f;
    collision_hit_point = {7, 7, 7};
    shot s = segment({100, 100, 100}, {200, 100, 100});
    EXPECT_TRUE(dynamic_hits_model(craft, &s, &craft->prev_position, 0, 0, 0.0f));
    EXPECT_EQ(collision_hit_point.x, 7.0);
    // With a given segment the hull is tested as usual.
    EXPECT_FALSE(dynamic_hits_model(craft, &s, &craft->prev_position, 1, 0, 0.0f));
    shot_release(&s);
}

double ground_at_minus_40(const vec3d*)
{
    return -40.0;
}

TEST_F(HullWorld, GroundQueriesUseTheTerrainUnlessTheStructureIsHit)
{
    hull_ground_height = ground_at_minus_40;
    dynamic* deck = add_hull(surface, {0, 0, 0});
    const vec3d top{1, 1, 20}, bottom{1, 1, -20}, beside_top{50, 0, 20}, beside_bottom{50, 0, -20};
    ground_hit_structure = 1;
    EXPECT_EQ(segment_hits_terrain(&surface, &top, &bottom, nullptr), -40.0);
    EXPECT_EQ(ground_hit_structure, 0);
    EXPECT_EQ(segment_hits_terrain(&surface, &beside_top, &beside_bottom, deck), -40.0);
    EXPECT_EQ(ground_hit_structure, 0);
    EXPECT_EQ(ground_normal_valid, 0);

    EXPECT_NEAR(segment_hits_terrain(&surface, &top, &bottom, deck), 5.0, 1e-4);
    EXPECT_EQ(ground_hit_structure, 1);
    EXPECT_EQ(ground_normal_valid, 1);
    EXPECT_NEAR(ground_normal.z, 1.0, 1e-6) << "the normal faces the probe's start, above the deck";
    // Upward from below, the nearest face is the bottom one.
    EXPECT_NEAR(segment_hits_terrain(&surface, &bottom, &top, deck), -5.0, 1e-4);
    EXPECT_NEAR(ground_normal.z, -1.0, 1e-6);
    // A probe that starts inside the hull and leaves it: the forward
    // direction meets the top face from inside (either winding counts).
    const vec3d inside{1, 1, 0}, above{1, 1, 30};
    EXPECT_NEAR(segment_hits_terrain(&surface, &inside, &above, deck), 5.0, 1e-4);
    EXPECT_EQ(ground_hit_structure, 1);
}

TEST_F(HullWorld, BodiesRestOnAStructureTheyLandOn)
{
    hull_ground_height = ground_at_minus_40;
    dynamic* deck = add_hull(surface, {0, 0, 0});
    dynamic* crate = add(surface, DEF_GRENADE, {1, 1, 6});
    crate->velocity = {3, 0, -2};
    crate->prev_position = {1, 1, 7};
    crate->snapshot = {1, 1, 6};
    collision_hit_normal = Vector4(0, 1, 0);   // a level face (renderer y is up)
    ASSERT_TRUE(dynamic_touches(crate, deck, 1));
    EXPECT_EQ(crate->tower, deck);
    EXPECT_EQ(crate->contact_object, deck);
    EXPECT_EQ(crate->contact_flag, 1);
    EXPECT_EQ(crate->velocity.x, 0.0);
    ASSERT_NE(deck->attachments, nullptr);
    EXPECT_EQ(deck->attachments->object, crate);
    EXPECT_NEAR(deck->attachments->offset.z, 6.0, 1e-9);
    // The crate already follows its host in the list.
    EXPECT_EQ(deck->next, crate);
}

// A long frame carries a person coming down through the deck's top face
// (z 5) into the hull: it rests where its path met the deck, not inside,
// and rides the host from there.
TEST_F(HullWorld, APersonCarriedIntoTheHullRestsWhereItsPathMetTheDeck)
{
    hull_ground_height = ground_at_minus_40;
    for (region* r : {&space, &surface}) {
        dynamic* deck = add_hull(*r, {0, 0, 0});
        dynamic* p = add(*r, DEF_PERSON, {1, 1, -2});
        p->prev_position = {1, 1, 8};
        p->snapshot = p->position;
        p->velocity = {0, 0, -25};
        collision_hit_normal = Vector4(0, 1, 0);
        ASSERT_TRUE(dynamic_touches(p, deck, 1));
        EXPECT_EQ(p->tower, deck);
        EXPECT_EQ(p->contact_flag, 1);
        EXPECT_NEAR(p->position.z, 5.0, 1e-4) << "on the deck, not 7 below it";
        ASSERT_NE(deck->attachments, nullptr);
        EXPECT_NEAR(deck->attachments->offset.z, 5.0, 1e-4);
    }
    // A person that did not move this frame stays where it is.
    dynamic* deck = add_hull(space, {100, 0, 0});
    dynamic* still = add(space, DEF_PERSON, {101, 1, 5.5});
    still->prev_position = still->snapshot = still->position;
    collision_hit_normal = Vector4(0, 1, 0);
    ASSERT_TRUE(dynamic_touches(still, deck, 1));
    EXPECT_EQ(still->tower, deck);
    EXPECT_DOUBLE_EQ(still->position.z, 5.5);
}

TEST_F(HullWorld, SteepSurfacesAndMissedProbes)
{
    hull_ground_height = ground_at_minus_40;
    dynamic* deck = add_hull(surface, {0, 0, 0});
    dynamic* crate = add(surface, DEF_GRENADE, {1, 1, 6});
    crate->prev_position = crate->snapshot = crate->position;
    EXPECT_FALSE(dynamic_touches(crate, nullptr, 1));
    collision_hit_normal = Vector4(1, 1, 0);   // 45 degrees: too steep
    EXPECT_FALSE(dynamic_touches(crate, deck, 1));
    // Without the slope check the same contact rests.
    EXPECT_TRUE(dynamic_touches(crate, deck, 0));
    EXPECT_EQ(crate->tower, deck);

    // Brushing the side: the vertical probe misses, true without attaching.
    dynamic* walker = add(surface, DEF_PERSON, {20, 0, 0});
    walker->prev_position = walker->snapshot = walker->position;
    collision_hit_normal = Vector4(0, 1, 0);
    EXPECT_TRUE(dynamic_touches(walker, deck, 1));
    EXPECT_EQ(walker->tower, nullptr);
    EXPECT_EQ(walker->contact_flag, 0);
}

TEST(RaySphereHit, InterceptTimeAndLeadPoint)
{
    const vec3d P{100, 0, 0}, V{0, 30, 0}, C{0, 0, 0};
    vec3d lead{-1, -1, -1};
    float time = -1.0f;
    ASSERT_TRUE(ray_sphere_hit(&lead, &time, &P, &V, &C, 50.0f));
    EXPECT_FLOAT_EQ(time, 100.0f / 40.0f);
    EXPECT_DOUBLE_EQ(lead.x, 100.0);
    EXPECT_NEAR(lead.y, 75.0, 1e-5);
    EXPECT_TRUE(ray_sphere_hit(nullptr, &time, &P, &V, &C, 50.0f));

    // A projectile no faster than the target: false, nothing written.
    time = -1.0f;
    lead = {-1, -1, -1};
    EXPECT_FALSE(ray_sphere_hit(&lead, &time, &P, &V, &C, 30.0f));
    EXPECT_FALSE(ray_sphere_hit(&lead, &time, &P, &V, &C, 10.0f));
    EXPECT_EQ(time, -1.0f);
    EXPECT_EQ(lead.x, -1.0);
}

}  // namespace
