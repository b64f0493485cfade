#pragma once
// A projection for the aim tests: camera-space points land with a focal
// length of W/2 about the centre of a 640 x 480 screen. The projection and
// the screen's centre and halves come back when it goes.
#include "engine/math/matrix4.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/drawworld.h"

namespace hudtest {

struct StraightProjection {
    void apply()
    {
        saved = g2d_projection;
        centre[0] = screen_centre_x;
        centre[1] = screen_centre_y;
        half[0] = screen_half_width;
        half[1] = screen_half_height;
        applied = true;
        g2d_projection = Matrix4();
        g2d_projection.m[0] = g2d_projection.m[5] = 1.0f;
        g2d_projection.m[14] = 0.0f;
        screen_centre_x = screen_half_width = 320;
        screen_centre_y = screen_half_height = 240;
    }
    ~StraightProjection()
    {
        if (!applied) return;
        g2d_projection = saved;
        screen_centre_x = centre[0];
        screen_centre_y = centre[1];
        screen_half_width = half[0];
        screen_half_height = half[1];
    }

    Matrix4 saved;
    int centre[2] = {}, half[2] = {};
    bool applied = false;
};

}  // namespace hudtest
