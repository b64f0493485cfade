// The scene light's direction: its default, normalising, a zero vector.
#include <gtest/gtest.h>

#include "engine/effects/scenelight.h"

namespace {

TEST(SceneLight, TheDirectionIsKeptNormalised)
{
    SceneLight* light = SceneLight::Instance();
    const Vector4 saved = light->direction;
    struct Case {
        Vector4 set, expected;
    };
    const Case cases[] = {
        {Vector4(1.0f, 1.0f, 0.0f), Vector4(0.70710677f, 0.70710677f, 0.0f)},  // the default's own direction
        {Vector4(3.0f, 0.0f, 4.0f), Vector4(0.6f, 0.0f, 0.8f)},
        {Vector4(0.0f, 0.0f, 0.0f), Vector4(0.6f, 0.0f, 0.8f)},  // no direction: the last one stays
    };
    for (const Case& c : cases) {
        light->SetDirection(c.set);
        EXPECT_FLOAT_EQ(light->direction.x, c.expected.x);
        EXPECT_FLOAT_EQ(light->direction.y, c.expected.y);
        EXPECT_FLOAT_EQ(light->direction.z, c.expected.z);
    }
    light->direction = saved;
}

}  // namespace
