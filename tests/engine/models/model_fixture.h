// Helpers of the model tests: models built through the writer and read back
// from memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/models/model_instance.h"
#include "engine/models/model_writer.h"

namespace model_test {

// A copy of exactly the file's bytes, so that the sanitizer sees any read
// past them, and the model read from it.
struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<ModelInstance> model;
    size_t endPos = 0;
};

inline Loaded read_model(const std::string& file, const char* name)
{
    Loaded l;
    l.bytes.assign(file.begin(), file.end());
    l.model = std::make_unique<ModelInstance>();
    ModelStream s(l.bytes.data(), l.bytes.size());
    l.model->ReadModel(s, name, nullptr, 0);
    l.endPos = s.pos();
    return l;
}

inline ModelSpec parse(const std::string& text)
{
    ModelSpec spec;
    std::string error;
    EXPECT_TRUE(model_parse_text(text, spec, error)) << error;
    return spec;
}

// A quad of two faces with one material, in a node of that name.
inline NodeSpec quad_node(const std::string& name, float at_x = 0.0f)
{
    NodeSpec n;
    n.name = name;
    n.pivot[9] = at_x;
    const float c[3] = {0, 0, 0};
    const float s[3] = {2, 4, 6};
    n.materials.emplace_back();
    model_add_box(n, c, s, 0);
    return n;
}

} // namespace model_test
