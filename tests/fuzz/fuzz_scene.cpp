// Fuzz target of the region scene files: the image read without a region
// and with a small fixture region of four sites (the site-number check and
// the binding), then freed. The ".3D" children resolve to one fixed model
// group, so no archive is read.
#include "tests/fuzz/fuzz_targets.h"

#include <cstring>
#include <string>

#include "vxflight/scripts/scene_file.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

model_group* any_model(const char*)
{
    static model_group* g = [] {
        model_group* m = new model_group;
        m->radius = 40.0f;
        return m;
    }();
    return g;
}

}  // namespace

FUZZ_TARGET(scene)
{
    region r{};
    region_clear(&r);
    region_site sites[4] = {};
    r.key = "FUZZZ";
    r.first_site_id = 100;
    r.site_count = 4;
    r.sites = sites;
    const int types[4] = {1, 4, 8, 10};
    const float value = 1.5f;
    for (int i = 0; i < 4; ++i) {
        sites[i].id = int16_t(100 + i);
        sites[i].type = int16_t(types[i]);
        std::memcpy(&sites[i].value_70, &value, sizeof value);
    }
    for (int with_region = 0; with_region < 2; ++with_region) {
        scene_read_options options;
        options.name = "FUZZ.3DC";
        options.site_region = with_region ? &r : nullptr;
        options.load_child = any_model;
        model_group* g = nullptr;
        std::string error;
        if (scene_file_parse(data, size, options, &g, &error) != scene_status::ok)
            continue;
        if (with_region) {
            std::string site;
            scene_bind_region(g, &r, &site);
        }
        scene_group_free(g);
    }
    return 0;
}
