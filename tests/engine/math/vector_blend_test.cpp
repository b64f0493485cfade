// VectorBlend: stepping from a start to a target.
#include "engine/math/vector_blend.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorBlend, FreshObjectIsDoneAndDoesNotMove)
{
    VectorBlend b;
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.w, 1.0f);
    EXPECT_EQ(b.t, 0.0f);
    EXPECT_EQ(b.rate, 0.0f);
    EXPECT_EQ(b.done, 1);
    EXPECT_EQ(b.target.w, 1.0f);
    b.Step(0.5f);
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_TRUE(b.IsDone());
}

TEST(VectorBlend, SetTargetSequence)
{
    VectorBlend b;
    b.SetTarget(Vector4(8, 0, 0), 0.5f);
    EXPECT_FALSE(b.IsDone());
    EXPECT_EQ(b.x, 0.0f); // nothing moves before the first step

    struct Step {
        float x;
        int32_t done;
    };
    const Step steps[] = {{4, 0}, {8, 0}, {8, 1}, {8, 1}};
    for (const Step& s : steps) {
        b.Step(0.25f);
        EXPECT_EQ(b.x, s.x);
        EXPECT_EQ(b.y, 0.0f);
        EXPECT_EQ(b.done, s.done);
    }
    // A second blend starts from where the value stands.
    b.SetTarget(Vector4(0, 4, 0), 1.0f);
    b.Step(0.5f);
    EXPECT_EQ(b.x, 4.0f);
    EXPECT_EQ(b.y, 2.0f);
}

TEST(VectorBlend, ZeroDurationJumps)
{
    VectorBlend b;
    Vector4 to(1, 2, 3);
    to.w = 9;
    b.SetTarget(to, 0.0f);
    EXPECT_EQ(b.x, 1.0f);
    EXPECT_EQ(b.z, 3.0f);
    EXPECT_EQ(b.w, 1.0f); // the value's w stays as constructed
    EXPECT_TRUE(b.IsDone());

    VectorBlend c;
    c.Start(Vector4(5, 5, 5), Vector4(6, 6, 6), 0.0f);
    EXPECT_EQ(c.x, 6.0f);
    EXPECT_TRUE(c.IsDone());
    EXPECT_EQ(c.start.x, 0.0f); // start and target not changed
    EXPECT_EQ(c.target.x, 0.0f);
}

TEST(VectorBlend, StartBlendsFromItsOwnStart)
{
    VectorBlend b;
    b.SetTarget(Vector4(3, 3, 3), 0.0f);
    Vector4 from(10, 0, 0), to(20, 0, 0);
    from.w = 7;
    b.Start(from, to, 1.0f);
    EXPECT_EQ(b.x, 3.0f); // no step: the value stays where it was
    EXPECT_EQ(b.start.w, 7.0f);
    b.Step(0.5f);
    EXPECT_EQ(b.x, 15.0f);
    EXPECT_EQ(b.y, 0.0f);
    b.Step(0.5f);
    EXPECT_EQ(b.x, 20.0f);
    EXPECT_FALSE(b.IsDone());
    b.Step(0.001f);
    EXPECT_TRUE(b.IsDone());
}

} // namespace
