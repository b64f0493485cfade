#pragma once
// The sky box on a renderer with the demo shaders and two test skies: "plain"
// (six coloured faces, no cube map) and "gap" (no left face).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/skybox.h"
#include "host/gpu/d3dx_image.h"
#include "tests/engine/graphics/shader_fixture.h"

namespace {

using namespace gpu;

// The test sky's faces in the order of the box, one colour each.
const Color face_colours[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};

std::string png(Color c, uint32_t edge = 16)
{
    std::vector<Color> px(size_t(edge) * edge, c);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encode_png(px.data(), edge, edge, false, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

class SkyBoxTest : public stest::ShaderArchive {
protected:
    void add_files() override
    {
        ShaderArchive::add_files();
        // "plain": six coloured faces and no cube map; "gap": no left face.
        for (int f = 0; f < 6; ++f) {
            file(std::string("reslib4/plain") + SkyBox::face_suffix[f] + ".png", png(face_colours[f]));
            if (f != 2) file(std::string("reslib4/gap") + SkyBox::face_suffix[f] + ".png", png(face_colours[f]));
        }
    }
    // The draws of one Draw on the recording device.
    std::vector<DrawRecord> draw(SkyBox& sky)
    {
        dev()->recording = true;
        dev()->draws.clear();
        renderer->BeginScene();
        sky.Draw();
        renderer->EndScene();
        return dev()->draws;
    }
};

}  // namespace
