// The model instance: its tree, names, bounds, copies and the hardpoint
// writer.
#include <cmath>
#include <filesystem>

#include "engine/models/effect_link.h"
#include "host/win/files.h"
#include "model_fixture.h"
#include "tests/support/testenv.h"

using model_test::read_model;

namespace {

// A child can enter the tree in two ways, and both show in the cleanup. Children given to
// AppendChild belong to the tree, so b is left for root to free, while a is deleted by hand once
// it is out. The stack object given to AddChild is only marked in childAttached and stays its
// owner's.
TEST(ModelInstance, TreeEdits)
{
    ModelInstance root;
    ModelInstance* a = new ModelInstance;
    ModelInstance* b = new ModelInstance;
    ModelInstance attached;
    root.AppendChild(a);
    root.AppendChild(b);
    root.AddChild(&attached);
    EXPECT_EQ(root.ChildCount(), 3);
    EXPECT_EQ(root.GetChild(3), nullptr); // the cleared slot
    EXPECT_EQ(root.GetChild(4), nullptr);
    EXPECT_EQ(root.childAttached[2], 1);
    EXPECT_EQ(b->GetRoot(), &root);
    root.RemoveChild(a);
    EXPECT_EQ(root.ChildCount(), 2);
    // The slots go from a, b, attached to attached, b. Removal therefore doesn't keep the order,
    // and an index held across RemoveChild may name another child afterwards. The childAttached
    // flag has to move with its child, or root would treat the stack object as its own.
    EXPECT_EQ(root.GetChild(0), &attached); // the last child moved into the slot
    EXPECT_EQ(root.childAttached[0], 1);
    EXPECT_EQ(a->parent, &root);            // the removed node keeps its link
    delete a;
    ModelInstance stranger;
    // A node that names root as its parent without being in its list: RemoveChild clears the link
    // and leaves the count alone, unlike a above, which was found in the list and kept its link.
    stranger.parent = &root;
    root.RemoveChild(&stranger);
    EXPECT_EQ(stranger.parent, nullptr);
    // attached is declared after root and so destroyed before it; taking it out here keeps root
    // from holding a pointer to a dead object.
    root.RemoveChild(&attached);
    EXPECT_EQ(root.ChildCount(), 1);

    // With one child the removed slot is also the last one, so there is nothing to move into it.
    ModelInstance only;
    ModelInstance* c = new ModelInstance;
    only.AppendChild(c);
    only.RemoveChild(c);
    EXPECT_EQ(only.ChildCount(), 0);
    delete c;
}

TEST(ModelInstance, TheEmitterLinkIsSharedByTheTreeAndOutlivesTheModelForItsEffects)
{
    // On the heap, so that the model can be deleted in mid-test while the link is still looked at.
    auto* root = new ModelInstance;
    ModelInstance* child = new ModelInstance;
    ModelInstance attached;
    root->AppendChild(child);
    root->AddChild(&attached);
    root->SetEmitterObject(true);
    EffectLink* link = root->effectLink;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->model, root);
    EXPECT_EQ(child->effectLink, link);
    EXPECT_EQ(attached.effectLink, nullptr) << "an attached child keeps its own";
    root->SetEmitterObject(true);
    EXPECT_EQ(root->effectLink, link) << "made once";
    // An effect holds the link: the model goes, the link stays without it.
    link->AddRef();
    // The attached child lives on the stack and comes out before the tree is deleted.
    root->RemoveChild(&attached);
    delete root;
    EXPECT_EQ(link->model, nullptr);
    link->DropRef();  // the last user frees it (the sanitizer checks)

    // Switched off with no user: the root's link is freed at once.
    ModelInstance other;
    // No AddRef here, so switching off leaves the link without a user, and the root's pointer must
    // be null afterwards.
    other.SetEmitterObject(true);
    other.SetEmitterObject(false);
    EXPECT_EQ(other.effectLink, nullptr);
}

TEST(ModelInstance, NamesAndLookups)
{
    // Depth-first order is hull 0, twin 1, mid 2, Twin 3. Two names differ only in case, so the
    // lookup of TWIN has two matches and shows which one wins.
    auto l = read_model(model_write(model_test::parse(R"(node hull { material { colour 1 1 1 } box 0 0 0 1 1 1 0
        node twin { material { colour 2 2 2 } box 0 0 0 1 1 1 0 }
        node mid { material { colour 3 3 3 } box 0 0 0 1 1 1 0
            node Twin { material { colour 4 4 4 } box 0 0 0 2 2 2 0 } } })")),
                        "Blackhole.3D");
    ModelInstance& m = *l.model;
    EXPECT_EQ(m.name, "Blackhole");
    EXPECT_EQ(m.anomalyKind, 1);
    ModelInstance* last = m.FindNode("TWIN");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->parent, m.children[1]); // the later one in depth-first order
    EXPECT_EQ(m.FindNode("none"), nullptr);
    EXPECT_EQ(m.FindNodeByIndex(0), &m);
    EXPECT_EQ(m.FindNodeByIndex(3), last);
    EXPECT_EQ(m.FindNodeByIndex(4), nullptr);
    // Four boxes of 12 triangles each; the count takes in the whole tree, not just the root.
    EXPECT_EQ(m.CountFaces(), 48);

    struct Case {
        const char* file;
        const char* name;
        int anomaly;
        uint8_t tree;
        uint8_t naval;
    } cases[] = {
        {"tree_oak.3D", "tree_oak", 0, 1, 0},   {"Tree_oak.3D", "Tree_oak", 0, 0, 0},
        {"NavalBoat.3d", "NavalBoat", 0, 0, 1}, {"wormhole.3d", "wormhole", 3, 0, 0},
        {"FLUX", "FLUX", 2, 0, 0},
    };
    // The same one-box model is read under each file name, so whatever differs comes from the name
    // alone. The extension is cut off if there is one, and the tree mark minds the case: tree_oak
    // sets it, Tree_oak doesn't.
    for (const Case& c : cases) {
        auto k = read_model(model_write(model_test::parse("node n { material { colour 1 1 1 } box 0 0 0 1 1 1 0 }")),
                            c.file);
        EXPECT_EQ(k.model->name, c.name);
        EXPECT_EQ(k.model->anomalyKind, c.anomaly) << c.file;
        EXPECT_EQ(k.model->mesh->tree, c.tree) << c.file;
        EXPECT_EQ(k.model->mesh->naval, c.naval) << c.file;
    }
}

// Bounds of a three-node model: the root's box, a child moved along x and a
// grandchild below it; bounds take in everything visited before them.
TEST(ModelInstance, BoundsOfAThreeNodeModel)
{
    auto l = read_model(model_write(model_test::parse(R"(node root { material { colour 1 1 1 } box 0 0 0 2 2 2 0
        node arm { at 10 0 0 material { colour 2 2 2 } box 0 0 0 2 2 2 0
            node hand { at 0 -5 0 material { colour 3 3 3 } box 0 0 0 2 2 2 0 hp "/POD:1" { 0 -3 0 } } }
        node ~ghost { at 100 0 0 material { colour 4 4 4 } box 0 0 0 50 50 50 0 } })")),
                        "bounds.3D");
    ModelInstance& root = *l.model;
    ModelInstance& arm = *root.children[0];
    ModelInstance& hand = *arm.children[0];
    EXPECT_FLOAT_EQ(hand.worldMatrix.m[12], 10.0f);
    EXPECT_FLOAT_EQ(hand.worldMatrix.m[13], -5.0f);
    // The hand sees root, arm and itself: x -1..11, y -6..1 in world space.
    EXPECT_FLOAT_EQ(hand.boundsMin.x, -11.0f);
    // Bounds are kept relative to the node's own origin, here (10, -5, 0): world x 11 becomes 1,
    // and world y -6..1 becomes -1..6.
    EXPECT_FLOAT_EQ(hand.boundsMax.x, 1.0f);
    EXPECT_FLOAT_EQ(hand.boundsMin.y, -1.0f);
    EXPECT_FLOAT_EQ(hand.boundsMax.y, 6.0f);
    EXPECT_FLOAT_EQ(hand.extentMin.y, -3.0f); // widened by its hardpoint point
    EXPECT_FLOAT_EQ(arm.boundsMin.x, -11.0f);
    // The root takes in everything but the '~' node.
    EXPECT_FLOAT_EQ(root.boundsMin.x, -1.0f);
    // The ghost's box of 50 around x = 100 would have pushed this to 125.
    EXPECT_FLOAT_EQ(root.boundsMax.x, 11.0f);
    EXPECT_FLOAT_EQ(root.boundsMin.y, -6.0f);
    EXPECT_FLOAT_EQ(root.boundsMax.y, 1.0f);
    // The size is the diagonal of the box: 12 by 7 by 2 gives the root of 197, about 14.04.
    EXPECT_NEAR(root.boundsSize, std::sqrt(12.0f * 12.0f + 7.0f * 7.0f + 2.0f * 2.0f), 1e-4f);
}

// An /IG hardpoint stops the walk into the children: the big child would have raised the maximum
// to 50, but it stays at 1, half the root's own box. The hardpoint's points at -7 and 7 widen the
// extent, not the bounds.
TEST(ModelInstance, IgHardpointsGiveTheBounds)
{
    ModelInstance probe;
    auto l = read_model(model_write(model_test::parse(R"(node root { material { colour 1 1 1 } box 0 0 0 2 2 2 0
        hp "/IG" { -7 0 0  7 0 0 }
        node big { material { colour 2 2 2 } box 0 0 0 100 100 100 0 } })")),
                        "ig.3D");
    EXPECT_EQ(l.model->boundsFromHardpoints, 1);
    EXPECT_FLOAT_EQ(l.model->boundsMax.x, 1.0f); // children are not visited
    EXPECT_FLOAT_EQ(l.model->extentMax.x, 7.0f);
}

TEST(ModelInstance, CopiesShareMeshesAndCopyHardpoints)
{
    auto l = read_model(model_write(model_test::parse(R"(node root { material { colour 1 1 1 } box 0 0 0 2 2 2 0
        hp "/GUN:1,LASER" { 0 0 1 }
        node kid { at 3 0 0 material { colour 2 2 2 } box 0 0 0 1 1 1 0 } })")),
                        "copied.3D");
    // Moved before copying, so that the zeros checked below prove that the copy starts at the
    // origin and not where its source stands.
    l.model->SetPosition(Vector4(5, 5, 5));
    ModelInstance copy(*l.model);
    EXPECT_EQ(copy.mesh, l.model->mesh);
    // One count for the source and one for the copy; the child's mesh is counted in the same way.
    EXPECT_EQ(copy.mesh->refCount, 2);
    EXPECT_EQ(copy.children[0]->mesh->refCount, 2);
    EXPECT_EQ(copy.children[0]->parent, &copy);
    EXPECT_EQ(copy.TagCount(), 1);
    // Hardpoints are separate objects with the same content, unlike the shared meshes.
    EXPECT_NE(copy.GetHardpoint(0), l.model->GetHardpoint(0));
    EXPECT_EQ(copy.GetHardpoint(0)->kind, TAG_GUN);
    EXPECT_EQ(copy.animation, -1);
    EXPECT_FLOAT_EQ(copy.position.x, 0.0f);
    EXPECT_FLOAT_EQ(copy.localMatrix.m[12], 0.0f);
    EXPECT_EQ(copy.skinned, 0);
    EXPECT_EQ(copy.name, "copied");
    copy.SetPosition(Vector4(1, 2, 3));
    // SetPosition writes the local matrix at once, without UpdateTransforms; elements 12 to 14
    // hold the translation.
    EXPECT_FLOAT_EQ(copy.localMatrix.m[13], 2.0f);
}

TEST(ModelInstance, NodeIgnoringItsParent)
{
    auto l = read_model(model_write(model_test::parse(R"(node root { at 50 0 0 material { colour 1 1 1 } box 0 0 0 2 2 2 0
        node free { at 3 0 0 material { colour 2 2 2 } box 0 0 0 1 1 1 0 } })")),
                        "free.3D");
    // Bit 0 leaves the parent's matrix out: the child stands at 3, and at 50 + 3 = 53 once the bit
    // is cleared. World matrices change only on the next UpdateTransforms, hence the call after
    // each change.
    l.model->children[0]->drawFlags |= 1;
    l.model->UpdateTransforms(0.0f);
    EXPECT_FLOAT_EQ(l.model->children[0]->worldMatrix.m[12], 3.0f);
    l.model->children[0]->drawFlags = 0;
    l.model->UpdateTransforms(0.0f);
    EXPECT_FLOAT_EQ(l.model->children[0]->worldMatrix.m[12], 53.0f);
}

TEST(ModelInstance, HighlightAndHardpointList)
{
    ModelInstance root;
    ModelInstance* kid = new ModelInstance;
    root.AppendChild(kid);
    root.SetHighlight(1);
    EXPECT_TRUE(root.drawFlags & 4u);
    // The child gets one level more than the root was given, while a negative level is passed down
    // as it is.
    EXPECT_EQ(kid->highlightLevel, 2);
    // Sets the two lower bits as well, to show that -1 clears all three and not just the highlight
    // bit.
    root.drawFlags |= 3u;
    root.SetHighlight(-1);
    EXPECT_EQ(root.drawFlags & 7u, 0u);
    EXPECT_EQ(kid->highlightLevel, -1);

    ModelNodeTag t;
    t.Parse("/SHIP:1");
    root.AddHardpoint(t);
    t.Parse("/SHIP:2");
    root.AddHardpoint(t);
    EXPECT_EQ(root.TagCount(), 2);
    root.RemoveHardpoint(0);
    ASSERT_EQ(root.TagCount(), 1);
    // The list closes up after a removal, so the second hardpoint is now at index 0 and index 1 is
    // past the end, which gives null.
    EXPECT_EQ(root.GetHardpoint(0)->Number(), 2);
    EXPECT_EQ(root.GetHardpoint(1), nullptr);
}

// The writer rewrites the sections through a new file: byte for byte the
// same as the stored sections, and the old tail beyond a shorter rewrite.
TEST(ModelInstance, WriteHardpointsReproducesTheFile)
{
    testenv::TempDir dir;
    const std::string path = dir.path() + "/ship.3D";
    const std::string file = model_write(model_test::parse(R"(node hull { material { colour 1 1 1 } box 0 0 0 2 2 2 0
        hp "/GUN:1,LASER" colour 77 { 0.5 -1.25 3  0.001 0.002 -0.003 }
        hp "@ANIMATE-RADAR,-1,2,0,7" { 1 2 3 }
        hp "/SPOTLIGHT:30,2.0,255,128,0" colour 0xFFFF8000 { 0 0 0 }
        node kid { material { colour 2 2 2 } box 0 0 0 1 1 1 0 hp "/STROBE:LAMP,0.50,1.25" { 4 5 6 } } })"));
    // The file must be there before the writer runs: it keeps the bytes outside the sections from
    // it, and for a missing file it fails without creating one, as checked at the end.
    ASSERT_TRUE(testenv::write_file(path, file));
    auto l = read_model(file, "ship.3D");
    ASSERT_TRUE(l.model->WriteHardpoints(path.c_str()));
    std::string again;
    ASSERT_TRUE(testenv::read_file(path, again));
    EXPECT_EQ(again, file);

    // One hardpoint fewer: the old bytes beyond the new end stay.
    l.model->RemoveHardpoint(2);
    ASSERT_TRUE(l.model->WriteHardpoints(path.c_str()));
    ASSERT_TRUE(testenv::read_file(path, again));
    std::string sections;
    l.model->FormatHardpoints(sections);
    const size_t off = size_t(l.model->hardpointSectionOffset);
    // The rewrite is shorter, yet the file keeps its length. The three comparisons cover it
    // without a gap: bytes before the section offset, the new sections, the old tail.
    EXPECT_EQ(again.size(), file.size());
    EXPECT_EQ(again.substr(0, off), file.substr(0, off));
    EXPECT_EQ(again.substr(off, sections.size()), sections);
    EXPECT_EQ(again.substr(off + sections.size()), file.substr(off + sections.size()));
    // The leftover tail doesn't disturb reading: the root has two of its three hardpoints and the
    // child still has its one.
    auto back = read_model(again, "ship2.3D");
    EXPECT_EQ(back.model->TagCount(), 2);
    EXPECT_EQ(back.model->children[0]->TagCount(), 1);

    EXPECT_FALSE(l.model->WriteHardpoints((dir.path() + "/missing.3D").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/missing.3D"));
}

// 2.5 goes down and 3.5 goes up, so adding a half and cutting off would fail here, giving 3 for
// the first.
TEST(ModelInstance, FloatToIntRoundsHalvesToEven)
{
    EXPECT_EQ(float_to_int(2.5f), 2);
    EXPECT_EQ(float_to_int(3.5f), 4);
    EXPECT_EQ(float_to_int(-1.5f), -2);
    EXPECT_EQ(float_to_int(1.2f), 1);
}

} // namespace
