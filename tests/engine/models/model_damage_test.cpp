// Damaged model files: counts larger than the bytes left are refused before
// anything is allocated, indices outside their tables refuse the model, and
// every cut of a good file reads without passing its end (under ASan).
#include <cstring>

#include "model_fixture.h"
#include "platform/notices.h"

using model_test::read_model;

namespace {

const char* const kGood = R"(skinned node body { indexed material { colour 1 1 1 stage 0 "skin.tga" } box 0 0 0 1 2 1 0
    w 0 1 -1 0 -1 0 -1 0  w 0 1 -1 0 -1 0 -1 0  w 0 1 -1 0 -1 0 -1 0  w 0 1 -1 0 -1 0 -1 0
    w 1 1 -1 0 -1 0 -1 0  w 1 1 -1 0 -1 0 -1 0  w 1 1 -1 0 -1 0 -1 0  w 1 1 -1 0 -1 0 -1 0
    bone hips -1 0 1 0  bone chest 0 0 2 0
    hp "/COCKPIT" { 0 1 0 0 2 0 }
    node head { packed material { colour 2 2 2 } box 0 2 0 1 1 1 0 extra 1 2 3 4 5 6 7 8 9 10 11 12 } })";

// Offsets of the root's header counts: magic, version, pivot, child count,
// name string ("body" = 4 + 5 bytes), flags.
constexpr size_t kHeader = 4 + 2 + 48 + 2 + 9 + 4;

void put32(std::string& f, size_t at, uint32_t v)
{
    std::memcpy(f.data() + at, &v, 4);
}

TEST(ModelDamage, CountsLargerThanTheFileAreRefused)
{
    const std::string good = model_write(model_test::parse(kGood));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"vertex count", kHeader, 0x40000000u},
        {"vertex count, all bits", kHeader, 0xFFFFFFFFu},
        {"texture-coordinate count", kHeader + 4, 0x7FFFFFFFu},
        {"face count", kHeader + 8, 0x10000000u},
        {"extra count", kHeader + 12, 0xFFFFFF00u},
        {"bone count", kHeader + 24, 0x01000000u},
        {"material count", kHeader + 28 + 24, 0x00800000u},
    };
    for (const Case& c : cases) {
        std::string f = good;
        put32(f, c.at, c.value);
        auto l = read_model(f, "damaged.3D");
        EXPECT_EQ(l.model->mesh, nullptr) << c.what;
        EXPECT_EQ(l.model->childCount, 0) << c.what;
    }
    EXPECT_NE(read_model(good, "undamaged.3D").model->mesh, nullptr);
}

TEST(ModelDamage, IndicesOutsideTheirTablesAreRefused)
{
    ModelSpec base = model_test::parse(kGood);
    struct Case {
        const char* what;
        void (*damage)(ModelSpec&);
    } cases[] = {
        {"face position", [](ModelSpec& m) { m.root.faces[3].position[1] = 8; }},
        {"face coordinate", [](ModelSpec& m) { m.root.faces[0].texCoord[2] = 4; }},
        {"normal index", [](ModelSpec& m) { m.root.normalIndices[2] = 812; }},
        {"skin bone", [](ModelSpec& m) { m.root.weights[5].bone = 2; }},
        {"bone parent", [](ModelSpec& m) { m.root.bones[1].parent = 5; }},
        {"bone name", [](ModelSpec& m) { m.root.bones[0].name = std::string(300, 'x'); }},
    };
    for (const Case& c : cases) {
        ModelSpec m = base;
        c.damage(m);
        EXPECT_EQ(read_model(model_write(m), "badindex.3D").model->mesh, nullptr) << c.what;
    }
    ModelSpec many = model_test::parse("node n { }");
    const NodeSpec leaf = many.root;
    for (int i = 0; i < 101; ++i)
        many.root.children.push_back(leaf);
    EXPECT_EQ(read_model(model_write(many), "crowd.3D").model->childCount, 0);
}

TEST(ModelDamage, HardpointCountsLargerThanTheFileAreRefused)
{
    std::string f = model_write(model_test::parse(kGood));
    const size_t at = f.find("/COCKPIT") - 8; // the count before the name's length word
    std::string big = f;
    put32(big, at, 0x20000000u);
    EXPECT_EQ(read_model(big, "hp.3D").model->mesh, nullptr);
    std::string points = f;
    put32(points, f.find("/COCKPIT") + 9 + 8, 0x30000000u);
    EXPECT_EQ(read_model(points, "hppoints.3D").model->mesh, nullptr);
}

TEST(ModelDamage, HardpointPointAtTheLowestCoordinateIsNegatedExactly)
{
    // The stored y coordinate becomes the negated x; -2^31 has no int negation.
    std::string f = model_write(model_test::parse(kGood));
    const size_t first_point = f.find("/COCKPIT") + 9 + 8 + 4;
    put32(f, first_point + 4, 0x80000000u);
    auto l = read_model(f, "hplow.3D");
    ASSERT_NE(l.model->mesh, nullptr);
    ASSERT_GE(l.model->TagCount(), 1);
    EXPECT_FLOAT_EQ(l.model->GetHardpoint(0)->points[0].x, 2147483.648f);
}

TEST(ModelDamage, EveryCutOfAGoodFileStaysInsideIt)
{
    const std::string good = model_write(model_test::parse(kGood));
    for (size_t n = 0; n < good.size(); ++n) {
        auto l = read_model(good.substr(0, n), "cut.3D");
        if (l.model->mesh) {
            EXPECT_LE(l.endPos, n);
        }
    }
}

// A model that cannot be read is named once on stderr (and in the debug
// log), however often it is read; a good one says nothing.
TEST(ModelDamage, AnUnreadableModelIsNamedOnce)
{
    const std::string good = model_write(model_test::parse(kGood));
    std::string refused = good;
    put32(refused, kHeader, 0x40000000u);
    notices_reset();
    testing::internal::CaptureStderr();
    read_model(good, "fine.3D");
    read_model(good.substr(0, good.size() - 2), "cut.3D");
    read_model(good.substr(0, good.size() - 2), "CUT.3D");
    read_model(refused, "refused.3D");
    read_model(refused, "refused.3D");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Model cut.3D cannot be read: the file ends early\n"
              "Model refused.3D cannot be read: vertex count larger than the file\n");
    notices_reset();
}

} // namespace
