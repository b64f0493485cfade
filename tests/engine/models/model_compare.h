/*
 * Walks two model trees in step and reports differences as googletest failures. expect_same_model
 * handles one node: its plain fields first, then its hardpoint chain, then its children by
 * recursion, while the expect_same overloads take vectors, matrices and hardpoint records. Most
 * checks are EXPECTs, so one run can list many differences in a node. The ASSERTs guard the places
 * where going on would dereference null or pair up lists of different length. A path string grows
 * on the way down and labels each failure.
 */
#pragma once
// Two model trees compared field by field and node by node: every member of
// every node, the hardpoint records whole, the meshes by identity (a read
// of a cached file shares them) and the effect objects by presence. Floats
// are compared by their bits, so a value worked out another way shows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/model_instance.h"

namespace model_compare {

// Stricter than == in one way and looser in another: 0.0f and -0.0f differ here, while two NaNs
// with the same bits match.
inline bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline void expect_same(const Vector4& a, const Vector4& b, const std::string& what)
{
    // One expectation covers all four components, so the message prints both vectors whole. Values
    // that differ only in their last bits can print alike and still fail.
    EXPECT_TRUE(same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z) && same_bits(a.w, b.w))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") against (" << b.x << ", "
        << b.y << ", " << b.z << ", " << b.w << ")";
}

inline void expect_same(const Matrix4& a, const Matrix4& b, const std::string& what)
{
    // Elements are checked one at a time, so a failure gives the index in m, from 0 to 15.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(same_bits(a.m[i], b.m[i])) << what << "[" << i << "]: " << a.m[i] << " against " << b.m[i];
}

inline void expect_same(const ModelNodeTag& a, const ModelNodeTag& b, const std::string& at)
{
    EXPECT_EQ(a.kind, b.kind) << at;
    EXPECT_EQ(a.opaque, b.opaque) << at;
    EXPECT_EQ(a.colour, b.colour) << at;
    EXPECT_EQ(a.noBounds, b.noBounds) << at;
    EXPECT_EQ(a.facing, b.facing) << at;
    // memcmp covers the full size of the field, so bytes left after a terminator must match as
    // well as the visible text. The same holds for owner and animName.
    EXPECT_EQ(std::memcmp(a.text, b.text, sizeof a.text), 0) << at << " text";
    EXPECT_EQ(std::memcmp(a.owner, b.owner, sizeof a.owner), 0) << at << " owner";
    EXPECT_EQ(a.effectKind, b.effectKind) << at;
    EXPECT_EQ(a.fired, b.fired) << at;
    EXPECT_EQ(a.pointCount, b.pointCount) << at;
    // Comparing the two null tests checks that both are set or both are empty, without comparing
    // addresses.
    EXPECT_EQ(a.effect == nullptr, b.effect == nullptr) << at << " effect";
    EXPECT_EQ(a.node == nullptr, b.node == nullptr) << at << " node";
    // All four slots are compared whatever pointCount says: with a count of 2, points[2] and
    // points[3] must still hold the same bits.
    for (int p = 0; p < 4; ++p)
        expect_same(a.points[p], b.points[p], at + " point " + std::to_string(p));
    EXPECT_EQ(std::memcmp(a.animName, b.animName, sizeof a.animName), 0) << at << " animName";
    EXPECT_EQ(a.repeatCount, b.repeatCount) << at;
    EXPECT_EQ(a.startSecond, b.startSecond) << at;
    EXPECT_EQ(a.animFourth, b.animFourth) << at;
    EXPECT_EQ(a.firstFrame, b.firstFrame) << at;
    EXPECT_EQ(a.currentFrame, b.currentFrame) << at;
    EXPECT_EQ(a.lastFrame, b.lastFrame) << at;
    EXPECT_EQ(a.shownFrame, b.shownFrame) << at;
    EXPECT_EQ(a.videoTexture, b.videoTexture) << at;
    EXPECT_EQ(a.textureState, b.textureState) << at;
    EXPECT_EQ(a.finished, b.finished) << at;
}

// `at` names the node ("root", "root/2/0"); the parents are checked as
// links within each tree.
inline void expect_same_model(const ModelInstance& a, const ModelInstance& b, const std::string& at = "root")
{
// These macros rely on the names a, b and at of this function, and #field puts the member's name
// in the message. They are undefined after the last field so that they don't leak into files
// including this header.
#define SAME(field) EXPECT_EQ(a.field, b.field) << at << " " #field
#define SAME_FLOAT(field) EXPECT_TRUE(same_bits(a.field, b.field)) << at << " " #field ": " << a.field << " against " << b.field
#define SAME_VALUE(field) expect_same(a.field, b.field, at + " " #field)
#define SAME_PRESENCE(field) EXPECT_EQ(a.field == nullptr, b.field == nullptr) << at << " " #field
    SAME(skinned);
    SAME(hardpointCount);
    SAME(boundsFromHardpoints);
    SAME(name);
    SAME(drawFlags);
    SAME_VALUE(worldMatrix);
    SAME_VALUE(inverseWorldMatrix);
    SAME_VALUE(localMatrix);
    SAME_VALUE(rotation);
    SAME_VALUE(position);
    SAME_VALUE(pivotMatrix);
    SAME_VALUE(boundsMin);
    SAME_VALUE(boundsMax);
    SAME_VALUE(extentMin);
    SAME_VALUE(extentMax);
    SAME_FLOAT(boundsSize);
    for (int i = 0; i < 8; ++i)
        expect_same(a.worldCorners[i], b.worldCorners[i], at + " worldCorners " + std::to_string(i));
    SAME_VALUE(worldCentre);
    SAME(pickable);
    SAME(mesh);
    SAME(frame);
    SAME(nextFrame);
    SAME_FLOAT(frameBlend);
    SAME(animationCursor);
    SAME(animation);
    SAME(animationFrameTotal);
    SAME(animationCount);
    SAME(switchPending);
    SAME(switching);
    SAME_FLOAT(animationRate);
    SAME(nextAnimation);
    SAME(textureOverride);
    SAME_FLOAT(opacity);
    SAME(highlightLevel);
    SAME(hardpointSectionOffset);
    SAME(wholeSharedRead);
    SAME(beamTexture);
    SAME(anomalyKind);
    SAME_PRESENCE(anomaly);
    SAME_PRESENCE(glowNode);
    SAME(effectsShown);
    SAME_FLOAT(breakupForce);
    SAME_FLOAT(gravity);
    SAME(breakupClock);
    SAME(breakupOrigin);
    SAME(breakupDelay);
    SAME(flightStart);
    SAME(breakupLead);
    SAME_VALUE(breakupOffset);
    SAME_VALUE(breakupVelocity);
    SAME_VALUE(spinAxis);
    SAME_FLOAT(spinRate);
    SAME(exploded);
    SAME(level);
    SAME(levelCount);
    SAME(largeExplosions);
    SAME(largeShock);
    SAME(electrified);
    SAME(gasEffect);
    SAME(emitterObject);
    SAME_PRESENCE(effectLink);
    SAME(effectMode);
    SAME(effectFlags);
    SAME(dissolving);
    SAME(effectPhase);
    SAME_FLOAT(effectSize);
    SAME(effectCount);
    SAME(effectStart);
    SAME_FLOAT(effectDuration);
    SAME(fadeActive);
    SAME(fadeTexture);
    SAME_FLOAT(glowTimer);
    SAME(glowTime);
    SAME(glowOn);
    SAME_PRESENCE(ownEffect);
    SAME(sparkStream);
    SAME_FLOAT(sparkRate);
    SAME_FLOAT(sparkInterval);
    SAME_FLOAT(sparkSpeed);
    SAME_FLOAT(sparkSize);
    SAME_FLOAT(sparkVariation);
    SAME_FLOAT(sparkGravity);
    SAME(sparkTexture);
    for (int i = 0; i < ModelInstance::kArcPoints; ++i)
        expect_same(a.arcPoints[i], b.arcPoints[i], at + " arcPoints " + std::to_string(i));
    SAME(arcStart);
    SAME(arcDuration);
    SAME(arcFrom);
    SAME(arcTo);
    SAME(boxFrames);
    SAME_VALUE(worldTopCentre);
    // Only the number of entries is compared, not the entries themselves.
    SAME(renderNodes.size());
    SAME_PRESENCE(effectNode);
    SAME_PRESENCE(burstNode);
    SAME(debugOverlay);
    SAME_VALUE(hardpointMatrix);
#undef SAME
#undef SAME_FLOAT
#undef SAME_VALUE
#undef SAME_PRESENCE
    const ModelNodeTag* ta = a.hardpoints;
    const ModelNodeTag* tb = b.hardpoints;
    // Runs until both chains have ended, so a longer chain on either side is noticed. With 2
    // records against 3, the pass with n = 2 finds one null pointer and fails.
    for (int n = 0; ta || tb; ++n, ta = ta ? ta->next : nullptr, tb = tb ? tb->next : nullptr) {
        const std::string where = at + " hardpoint " + std::to_string(n);
        // Must come before the dereference below. A failure returns from this call, so this node's
        // children are not compared, but a calling parent goes on to its next child.
        ASSERT_TRUE(ta && tb) << where << " is in one tree only";
        expect_same(*ta, *tb, where);
    }
    ASSERT_EQ(a.childCount, b.childCount) << at;
    // Visits every slot up to kMaxChildren, not just childCount, so a child sitting in a different
    // slot shows even when the counts agree.
    for (int i = 0; i < ModelInstance::kMaxChildren; ++i) {
        const std::string child = at + "/" + std::to_string(i);
        EXPECT_EQ(a.childAttached[i], b.childAttached[i]) << child;
        // After this check a null in a means a null in b, so testing a alone below is enough to
        // protect both dereferences.
        ASSERT_EQ(a.children[i] == nullptr, b.children[i] == nullptr) << child;
        if (!a.children[i])
            continue;
        // Parent addresses can't be compared across the trees, so each child must point back to
        // the node that holds it in its own tree. The parent of the starting node is not checked.
        EXPECT_EQ(a.children[i]->parent, &a) << child;
        EXPECT_EQ(b.children[i]->parent, &b) << child;
        expect_same_model(*a.children[i], *b.children[i], child);
    }
}

} // namespace model_compare
