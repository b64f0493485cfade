// The beam emitters of the special weapon turned to the aim.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_status.h"

namespace {

using Status = WorldFixture;

TEST_F(Status, EmittersFireAlongTheAimFromTheirPoints)
{
    vec3d points[4] = {{10, 2, 0}, {11, 2, 0}, {-4, 0, 3}, {-3, 0, 3}};
    defs[DEF_CRAFT].gun_tags.points = points;
    dynamic* o = add(space, DEF_CRAFT, {100, 200, 300});
    o->guns = static_cast<gun_record*>(std::calloc(2, sizeof(gun_record)));
    xform3d_rotate_z(&o->orientation, 0x40000000u);   // a quarter turn: the nose along +y
    xform3d aim;
    xform3d_rotate_z(&aim, 0x40000000u);              // and a quarter more: along -x
    dynamic_align_to(o, &aim);

    vec3d nose, left;
    mat3f_column(&o->orientation.rotation, &nose, 0);
    mat3f_column(&o->orientation.rotation, &left, 1);
    for (int i = 0; i < 2; ++i) {
        const gun_record& g = o->guns[i];
        const vec3d& p = points[2 * i];
        EXPECT_EQ(g.beam_ms, 1) << i;
        EXPECT_NEAR(g.beam_start.x, 100 + p.x * nose.x + p.y * left.x, 1e-3) << i;
        EXPECT_NEAR(g.beam_start.y, 200 + p.x * nose.y + p.y * left.y, 1e-3) << i;
        EXPECT_NEAR(g.beam_start.z, 300 + p.z, 1e-3) << i;
        EXPECT_NEAR(g.beam_end.x - g.beam_start.x, -536870912.0, 64.0) << i;
        EXPECT_NEAR(g.beam_end.y - g.beam_start.y, 0.0, 64.0) << i;
    }
    defs[DEF_CRAFT].gun_tags.points = nullptr;
}

}  // namespace
