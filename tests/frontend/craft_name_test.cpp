// The craft name prefix: the caste's prefix put in front of a name or in
// place of an old prefix, and the name "none" left alone.
#include <gtest/gtest.h>

#include <string>

#include "frontend/craft_name.h"

namespace {

TEST(CraftNamePrefix, ThreeRules)
{
    struct Row {
        const char* name;
        int caste, race;
        const char* result;
    };
    const Row rows[] = {
        {"Valiant", 1, 1, "ICV-Valiant"},   {"Valiant", 0, 3, "ECV-Valiant"},
        {"Valiant", 2, 1, "GCV-Valiant"},   {"Valiant", 2, 0, "ZKV-Valiant"},
        {"Valiant", 7, 1, "ZKV-Valiant"},   {"ICV-Valiant", 0, 1, "ECV-Valiant"},
        {"xcV-Valiant", 2, 1, "GCV-Valiant"}, {"none", 1, 1, "none"},
        {"NoNe", 0, 1, "NoNe"},             {"", 1, 1, "ICV-"},
        {"ICV", 0, 1, "ECV-ICV"},           {"acv-", 1, 1, "ICV-"},
    };
    for (const Row& r : rows) {
        std::string name = r.name;
        EXPECT_EQ(craft_name_prefix(name, r.caste, r.race), r.result) << r.name << " " << r.caste;
        EXPECT_EQ(name, r.result);
    }
}

}  // namespace
