// Instance lists and model preparation: the list reader on whole, cut and
// damaged texts, the whole-tree merge and the pivot check.
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "engine/graphics/texture_load.h"
#include "engine/models/instance_list.h"
#include "host/win/files.h"
#include "model_fixture.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

namespace {

// Checks instance lists and model merging at two levels. InstanceList::Parse gets raw bytes
// directly, while the Load functions find the same kind of text by name through a resource archive
// that the fixture builds in a temporary folder. The merge tests write a small node tree to model
// bytes, read it back with merging on, and compare counts, bounds and matrices with sums done by
// hand. The fixture changes process-wide state (the working directory, the resource setup and
// renderer_primary_archive), so its SetUp and TearDown must stay matched. The merge exclusion list
// is shared too, and a merge empties it.
TEST(InstanceList, RecordsNameTagRotationAndPosition)
{
    // The leading number is only an upper limit on the records. A text that counts 5 but holds one
    // whole record gives 1, and a negative count gives none. Whole records read before a cut or
    // damaged one are kept.
    struct Case {
        const char* text;
        size_t records;
        const char* firstName;
        const char* firstTag;
    } cases[] = {
        {"1 { FENCE.3D:gate 0 90 0 10 0 -5 }", 1, "FENCE.3D", "gate"},
        {"2\r\n{ a.3d 1 2 3 4 5 6 }\r\n{b.3d:x:y 0 0 0 0 0 0}", 2, "a.3d", ""},
        {"3 { a.3d 1 2 3 4 5 6 } { b.3d 1 2 3 4 5", 1, "a.3d", ""},   // cut inside a record
        {"5 { a.3d 1 2 3 4 5 6 }", 1, "a.3d", ""},                     // fewer records than counted
        {"2147483647 { a.3d 1 2 3 4 5 6 }", 1, "a.3d", ""},            // an absurd count
        {"1 { a.3d 1 2 3 4 5 6", 0, nullptr, nullptr},                  // no closing brace
        {"1 { a.3d 1 2 x 4 5 6 }", 0, nullptr, nullptr},                // not a number
        {"-4 { a.3d 1 2 3 4 5 6 }", 0, nullptr, nullptr},
        {"", 0, nullptr, nullptr},
        {"1 {", 0, nullptr, nullptr},
        {"2 { a.3d 1 2 3 4 5 6 } { :gate 0 0 0 0 0 0 }", 1, "a.3d", ""},   // a tag without a name
        {"1 { : 0 0 0 0 0 0 }", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Exactly the text's bytes, so that a read past them is caught.
        std::vector<char> bytes(c.text, c.text + std::strlen(c.text));
        const std::vector<InstanceRecord> r = InstanceList::Parse(bytes.data(), bytes.size());
        ASSERT_EQ(r.size(), c.records) << c.text;
        // firstName and firstTag are null in the rows that expect no records, and comparing a
        // std::string with a null pointer is undefined, so these checks run only when there is a
        // record.
        if (!r.empty()) {
            EXPECT_EQ(r[0].name, c.firstName) << c.text;
            EXPECT_EQ(r[0].tag, c.firstTag) << c.text;
        }
    }
    const char* fence = "1 { FENCE.3D:gate 0 90 0 10 0 -5 }";
    // The six numbers are the rotation x, y, z followed by the position x, y, z, so 0 90 0 10 0 -5
    // gives rotation.y 90, position.x 10 and position.z -5.
    const std::vector<InstanceRecord> r = InstanceList::Parse(fence, std::strlen(fence));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FLOAT_EQ(r[0].rotation.y, 90.0f);
    EXPECT_FLOAT_EQ(r[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(r[0].position.z, -5.0f);
    const char* two = "2\r\n{ a.3d 1 2 3 4 5 6 }\r\n{b.3d:x:y 0 0 0 0 0 0}";
    // Only the first colon separates the name from the tag; b.3d:x:y has the tag x:y, with the
    // second colon kept.
    EXPECT_EQ(InstanceList::Parse(two, std::strlen(two))[1].tag, "x:y");
}

TEST(InstanceList, MissingListsGiveNothing)
{
    // Starts at a value other than 0, so that the check proves the call itself wrote the zero.
    int count = 7;
    EXPECT_EQ(LoadInstances("no_such_group.3dg", &count), nullptr);
    EXPECT_EQ(count, 0);
    count = 7;
    EXPECT_EQ(LoadInstanceTags("no_such_group.3dg", &count), nullptr);
    EXPECT_EQ(count, 0);
}

// A folder archive "RESLIB4.RES" of a temporary folder as the primary one.
class InstanceArchive : public ::testing::Test {
protected:
    // The order matters: the relative paths and the setup file depend on the working directory,
    // earlier archives are closed before the new setup is read, and the folder and its files must
    // exist before the archive is opened.
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        ResCloseAll();
        ResClearSetup();
        file("reslib4/resinfo.txt", "x");
        file("reslib4/FENCE.3D", model_write(model_test::parse("node fence { material { colour 1 1 1 } box 0 0 0 4 2 1 0 }")));
        // The second record names a model that is not in the folder, which gives the tests a list
        // with one model that loads and one that does not.
        file("reslib4/fence.3dg", "2\r\n{ FENCE.3D:gate 0 90 0 10 0 -5 }\r\n{ MISSING.3D 0 0 0 1 2 3 }\r\n");
        file("zksetup.ini", "[RESOURCE]\r\narchive = reslib4\r\ndirectory = reslib4\\\r\ninclude = *.*\r\n");
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        saved_ = renderer_primary_archive;
        // The old handle is saved just before this, because the global outlives the test and
        // TearDown has to put it back.
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        ASSERT_GT(renderer_primary_archive, 0);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time dir_ goes.
    void TearDown() override
    {
        renderer_primary_archive = saved_;
        ResCloseAll();
        ResClearSetup();
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }
    void file(const std::string& rel, const std::string& bytes)
    {
        const std::string path = dir_ / rel;
        // The part before the last slash is the folder to make; for a plain name such as
        // zksetup.ini that is the temporary folder itself.
        ASSERT_TRUE(files_make_folders(path.substr(0, path.find_last_of('/')).c_str()));
        ASSERT_TRUE(testenv::write_file(path, bytes));
    }
    testenv::TempDir dir_{"Instances"};
    std::string old_cwd_;
    int saved_ = 0;
};

// A model that cannot be loaded keeps its slot as a null entry, so the count stays 2 and indexes
// still match the records in the text. Callers must check each entry before using it.
TEST_F(InstanceArchive, RecordsBecomePlacedModelsAndMissingModelsNullEntries)
{
    int count = 0;
    ModelInstance** models = LoadInstances("fence.3dg", &count);
    ASSERT_EQ(count, 2);
    ASSERT_NE(models[0], nullptr);
    EXPECT_EQ(models[1], nullptr);
    EXPECT_STREQ(models[0]->GetMeshName(), "fence");
    EXPECT_FLOAT_EQ(models[0]->position.x, 10.0f);
    EXPECT_FLOAT_EQ(models[0]->position.z, -5.0f);
    EXPECT_FLOAT_EQ(models[0]->rotation.y, 90.0f);
    // Turned a quarter about y: the local x axis now lies along the z axis.
    EXPECT_NEAR(std::fabs(models[0]->localMatrix.m[2]), 1.0f, 1e-5f);
    for (int i = 0; i < count; ++i)
        delete models[i];
    delete[] models;

    // This loader places the same record at 1000 times the listed position: x 10 becomes 10000.
    ModelInstance** big = LoadInstanceList("fence.3dg", &count);
    ASSERT_EQ(count, 2);
    EXPECT_FLOAT_EQ(big[0]->position.x, 10000.0f);
    delete big[0];
    delete[] big;

    char** names = LoadInstanceNames("fence.3dg", &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "FENCE.3D");
    EXPECT_STREQ(names[1], "MISSING.3D");
    string_array_delete(names, count);
    char** tags = LoadInstanceTags("fence.3dg", &count);
    EXPECT_STREQ(tags[0], "gate");
    // The second record has no tag, and here its name stands in for it. Parse itself leaves such a
    // tag empty, so the fallback belongs to LoadInstanceTags.
    EXPECT_STREQ(tags[1], "MISSING.3D");
    string_array_delete(tags, count);
}

// Four boxes in three levels. Three share one colour and wingR has its own, so the merge has to
// join equal materials across nodes, and tip tests that offsets add up through two parents.
const char* const kMergeShip = R"(node hull { material { colour 1 1 1 } box 0 0 0 2 2 2 0
    node wingL { at 3 0 0 material { colour 1 1 1 } box 0 0 0 1 1 1 0 hp "/COCKPIT" { 0 1 0 } }
    node wingR { at -3 0 0 material { colour 2 2 2 } box 0 0 0 1 1 1 0
        node tip { at 0 0 2 material { colour 1 1 1 } box 0 0 0 1 1 1 0 } } })";

// Fills l.bytes before the stream is made, since the stream reads from that buffer, and returns
// buffer and model together. The final 1 passed to ReadModel asks for the merge.
model_test::Loaded read_optimised(const std::string& file, const char* name)
{
    model_test::Loaded l;
    l.bytes.assign(file.begin(), file.end());
    l.model = std::make_unique<ModelInstance>();
    ModelStream s(l.bytes.data(), l.bytes.size());
    l.model->ReadModel(s, name, nullptr, 1);
    return l;
}

TEST(ModelPrepare, MergeFlattensTheTreeIntoOneMesh)
{
    ModelSpec spec = model_test::parse(kMergeShip);
    // The spec's pivot has three numbers a row and the loaded matrix four, so row 3, column 1 is
    // index 3*3+1 = 10 here and 3*4+1 = 13 in pivotMatrix.
    spec.root.pivot[10] = 0.5f; // the root's own pivot stays
    auto l = read_optimised(model_write(spec), "mergeship.3D");
    ModelInstance& root = *l.model;
    ASSERT_NE(root.mesh, nullptr);
    EXPECT_STREQ(root.mesh->name, "Optimized");
    EXPECT_EQ(root.childCount, 0);
    // Each box has 8 corners and 12 triangles, so four boxes give 32 vertices and 48 triangles.
    EXPECT_EQ(root.mesh->vertexCount, 32);
    EXPECT_EQ(root.mesh->TriangleCount(), 48);
    EXPECT_EQ(root.mesh->materialCount, 2); // equal materials merged again
    // Hull, wingL and tip share a colour: 3 * 12 = 36 triangles in one range, which leaves wingR's
    // 12 for the other.
    EXPECT_EQ(root.mesh->drawRanges[0].primitiveCount, 36);
    EXPECT_EQ(root.mesh->drawRanges[1].primitiveCount, 12);
    EXPECT_FLOAT_EQ(root.pivotMatrix.m[13], 0.5f);
    // The children's corners sit where their nodes put them.
    EXPECT_FLOAT_EQ(root.mesh->boundsMax[0], 3.5f);
    EXPECT_FLOAT_EQ(root.mesh->boundsMin[0], -3.5f);
    // Tip lies 2 along z from wingR, which adds nothing on z, and its box reaches 0.5 further: 2 +
    // 0.5 = 2.5.
    EXPECT_FLOAT_EQ(root.mesh->boundsMax[2], 2.5f);
    EXPECT_FLOAT_EQ(root.boundsMax.x, 3.5f);
    float p[3];
    // Vertices follow the order of the nodes: hull takes 0 to 7 and wingL 8 to 15.
    root.mesh->GetPosition(8 + 7, p); // wingL's last corner
    EXPECT_FLOAT_EQ(p[0], 3.5f);
    // The child's hardpoint moved into the root at its merged place.
    ASSERT_EQ(root.hardpointCount, 1);
    // The point 0 1 0 is local to wingL, which sits at x 3, so in the root it becomes 3 1 0.
    EXPECT_FLOAT_EQ(root.GetHardpoint(0)->points[0].x, 3.0f);
    EXPECT_FLOAT_EQ(root.GetHardpoint(0)->points[0].y, 1.0f);
    EXPECT_GT(root.mesh->vertexBuffer, -2);
    EXPECT_EQ(root.mesh->refCount, 1);
}

TEST(ModelPrepare, ExcludedNodesStayApartAndAnimatedTreesAreNotMerged)
{
    const char* names[] = {"WINGR"};
    // The names match without regard to case: WINGR covers the node wingR. The list has to be set
    // before each read that needs it.
    ModelInstance::SetMergeExclusions(names, 1);
    EXPECT_TRUE(ModelInstance::IsMergeExcluded("wingr"));
    auto l = read_optimised(model_write(model_test::parse(kMergeShip)), "mergeship2.3D");
    ASSERT_EQ(l.model->childCount, 1);
    EXPECT_STREQ(l.model->children[0]->mesh->name, "wingR");
    // An excluded node keeps its whole subtree: tip stays under wingR, and only hull and wingL
    // merge, 2 * 12 = 24 triangles.
    EXPECT_EQ(l.model->children[0]->childCount, 1);
    EXPECT_FLOAT_EQ(l.model->children[0]->pivotMatrix.m[12], -3.0f);
    EXPECT_EQ(l.model->mesh->TriangleCount(), 24);
    EXPECT_FALSE(ModelInstance::IsMergeExcluded("wingr")) << "the list is emptied by the merge";

    ModelSpec animated = model_test::parse(kMergeShip);
    // One animated child is enough to stop the merge of the whole tree; the unanimated wingL stays
    // a separate child as well.
    animated.root.children[1].animationCount = 1;
    auto a = read_optimised(model_write(animated), "mergeship3.3D");
    EXPECT_EQ(a.model->childCount, 2);
    EXPECT_STREQ(a.model->mesh->name, "hull");
}

// The result tells two kinds of departure from the identity apart: 1 for a scaled axis, 2 for a
// value in the last column of a row. The scale is put back to 1 before the second case so that
// only one departure is present at a time.
TEST(ModelPrepare, PivotCheck)
{
    ModelInstance n;
    EXPECT_EQ(n.CheckPivot(), 0);
    n.pivotMatrix.m[0] = 2.0f;
    EXPECT_EQ(n.CheckPivot(), 1);
    n.pivotMatrix.m[0] = 1.0f;
    n.pivotMatrix.m[7] = 0.25f;
    EXPECT_EQ(n.CheckPivot(), 2);
}

} // namespace
