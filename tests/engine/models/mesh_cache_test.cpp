// The mesh cache: sharing between loads, letter case, release order and the
// material merge.
#include <cstring>

#include "model_fixture.h"

using model_test::read_model;

namespace {

const char* const kShip = R"(node hull { material { colour 1 1 1 } box 0 0 0 2 2 2 0
    node turret { material { colour 2 2 2 } box 0 2 0 1 1 1 0 }
    node turret { material { colour 2 2 2 } box 0 2 0 1 1 1 0 } })";

TEST(MeshCache, TwoLoadsShareEveryMesh)
{
    const int before = mesh_cache_size();
    const std::string file = model_write(model_test::parse(kShip));
    auto a = read_model(file, "cacheship.3D");
    EXPECT_EQ(mesh_cache_size(), before + 2); // the two equal turrets share one mesh
    EXPECT_EQ(a.model->children[0]->mesh, a.model->children[1]->mesh);
    EXPECT_EQ(a.model->children[0]->mesh->refCount, 2);
    const int bodyPos = a.model->mesh->bodySize;
    EXPECT_GT(bodyPos, 0);

    auto b = read_model(file, "CACHESHIP.3d"); // differs only in case
    EXPECT_EQ(b.model->mesh, a.model->mesh);
    EXPECT_EQ(a.model->mesh->refCount, 2);
    EXPECT_EQ(a.model->children[0]->mesh->refCount, 4);
    EXPECT_EQ(b.endPos, file.size()); // cached bodies are passed over by their size
    EXPECT_EQ(mesh_cache_size(), before + 2);

    auto other = read_model(file, "othership.3D");
    EXPECT_NE(other.model->mesh, a.model->mesh);
    EXPECT_EQ(mesh_cache_size(), before + 4);
    other.model.reset();
    EXPECT_EQ(mesh_cache_size(), before + 2);

    Mesh* root = a.model->mesh;
    a.model.reset();
    EXPECT_EQ(root->refCount, 1);
    EXPECT_EQ(mesh_cache_size(), before + 2);
    b.model.reset();
    EXPECT_EQ(mesh_cache_size(), before);
}

TEST(MeshCache, ReleaseCountsAndUncachedMeshes)
{
    const int before = mesh_cache_size();
    Mesh* m = new Mesh;
    m->AddRef();
    m->AddRef();
    m->AddRef();
    EXPECT_EQ(m->Release(), 2);
    EXPECT_EQ(m->Release(), 1);
    EXPECT_EQ(m->Release(), 0); // destroyed; it was never in the cache
    EXPECT_EQ(mesh_cache_size(), before);

    // A mesh entered again keeps one entry, under its new key; its release
    // leaves no key behind that finds the freed mesh.
    Mesh* kept = new Mesh;
    kept->AddRef();
    mesh_cache_insert(kept, "first.3D:kept.(1,1):0");
    mesh_cache_insert(kept, "Second.3D:kept.(1,1):0");
    EXPECT_EQ(mesh_cache_size(), before + 1);
    EXPECT_EQ(mesh_cache_find("first.3D:kept.(1,1):0"), nullptr);
    EXPECT_EQ(mesh_cache_find("SECOND.3d:KEPT.(1,1):0"), kept);
    EXPECT_EQ(kept->Release(), 0);
    EXPECT_EQ(mesh_cache_size(), before);
    EXPECT_EQ(mesh_cache_find("second.3D:kept.(1,1):0"), nullptr);
}

TEST(MeshCache, KeyNamesFileChainCountsAndRenderer)
{
    auto l = read_model(model_write(model_test::parse(kShip)), "keyship.3D");
    const std::string key = mesh_cache_key(l.model->children[0], "ship.3D");
    EXPECT_EQ(key.rfind("ship.3D:hull.turret.(8,12):", 0), 0u) << key;
}

// The reader's keys are those of mesh_cache_key at the time each node is
// read: names of any case, names holding the key's own dots, and a node
// below a shared mesh, whose key names the shared mesh as it was cached.
TEST(MeshCache, ReaderKeysAreTheNodeChainKeys)
{
    const char* const tree = R"(node Hull { material { colour 1 1 1 } box 0 0 0 2 2 2 0
        node Deck.A { material { colour 2 2 2 } box 0 2 0 1 1 1 0
            node Gun { material { colour 3 3 3 } box 0 3 0 1 1 1 0 } }
        node deck { material { colour 4 4 4 } box 0 4 0 1 1 1 0
            node a.GUN { material { colour 5 5 5 } box 0 5 0 1 1 1 0
                node Tip { material { colour 6 6 6 } box 0 6 0 1 1 1 0 } } } })";
    const int before = mesh_cache_size();
    auto l = read_model(model_write(model_test::parse(tree)), "Split.3D");
    ModelInstance* root = l.model.get();
    ASSERT_EQ(root->childCount, 2);
    ModelInstance* gun = root->children[0]->children[0];
    ModelInstance* aGun = root->children[1]->children[0];
    ModelInstance* tip = aGun->children[0];
    // "deck." + "a.gun." is the chain of "deck.a." + "gun.": the same key.
    EXPECT_EQ(aGun->mesh, gun->mesh);
    EXPECT_STREQ(aGun->mesh->name, "Gun");
    EXPECT_EQ(mesh_cache_size(), before + 5);
    for (ModelInstance* n : {root, root->children[0], gun, root->children[1], tip}) {
        const std::string key = mesh_cache_key(n, "split.3d");
        EXPECT_EQ(mesh_cache_find(key), n->mesh) << key;
    }
    EXPECT_EQ(mesh_cache_key(tip, "x").rfind("x:Hull.deck.Gun.Tip.(8,12):", 0), 0u);

    // A second read under another case of the name shares every mesh.
    auto again = read_model(model_write(model_test::parse(tree)), "SPLIT.3d");
    EXPECT_EQ(again.model->children[1]->children[0]->children[0]->mesh, tip->mesh);
    EXPECT_EQ(again.model->children[0]->mesh, root->children[0]->mesh);
    EXPECT_EQ(mesh_cache_size(), before + 5);
}

TEST(MeshCache, MergeFoldsEqualMaterialsAndSortsFaces)
{
    NodeSpec n;
    n.name = "merge";
    for (uint32_t c : {5u, 9u, 5u}) {
        MaterialSpec m;
        m.colour[0] = c;
        n.materials.push_back(m);
    }
    const float centre[3] = {0, 0, 0};
    const float size[3] = {1, 1, 1};
    model_add_box(n, centre, size, 2);
    for (size_t f = 0; f < n.faces.size(); ++f)
        n.faces[f].material = uint16_t(f % 3);
    n.faces[0].material = 7; // outside the materials: counts in no range
    ModelSpec spec;
    spec.root = n;
    auto l = read_model(model_write(spec), "merge.3D");
    const Mesh& m = *l.model->mesh;
    ASSERT_EQ(m.materialCount, 2);
    EXPECT_EQ(m.materials[0].colour[0], 5u);
    EXPECT_EQ(m.materials[1].colour[0], 9u);
    // The faces were sorted before the build: each range's list triangles
    // follow one another, the face outside the materials last.
    EXPECT_EQ(m.drawRanges[0].primitiveCount, 7); // faces 3, 6, 9 (0) and 2, 5, 8, 11 (2)
    EXPECT_EQ(m.drawRanges[1].primitiveCount, 4);
    EXPECT_EQ(m.drawRanges[0].start, 0);
    EXPECT_EQ(m.drawRanges[1].start, 21);
    EXPECT_EQ(m.TriangleCount(), 12);
}

} // namespace
