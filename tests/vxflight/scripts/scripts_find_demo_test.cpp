// A script's search by fixed id on the demo world, against a walk of the
// loaded regions written out here: every selector above 4096 finds what the
// walk finds while objects are made, re-identified, moved between regions,
// read from a saved image, copied, taken out of the loaded regions and
// destroyed. Most selectors name an id no object carries; those are answered
// without a walk, so any writer of a fixed id that escaped the table of
// stored ids shows as a miss here.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/world/record_image.h"

namespace {

using deploy_fixture::Deploy;

class FixedIdSearch : public Deploy {
protected:
    // The first full object of `own`'s list, then of the other loaded regions
    // in their order, carrying each fixed id.
    static std::unordered_map<int, const object_header*> walk(const dynamic* from)
    {
        std::unordered_map<int, const object_header*> first;
        region* own = from ? from->region_ptr : nullptr;
        auto take = [&](region* r) {
            for (object_header* h = r->objects; h; h = h->next)
                if (h->flags & OBJFLAG_DYNAMIC) first.emplace(static_cast<dynamic*>(h)->fixed_id, h);
        };
        if (own) take(own);
        for (region* r = loaded_regions; r; r = r->next_loaded)
            if (r != own) take(r);
        return first;
    }

    // Every selector of the fixed-id search, from each object of `froms`;
    // the number of selectors that found an object.
    static int compare(const std::vector<dynamic*>& froms, const char* step)
    {
        std::FILE* log = DebugLog;
        DebugLog = nullptr;   // a miss is a debug line each
        int found = 0;
        for (dynamic* from : froms) {
            const std::unordered_map<int, const object_header*> want = walk(from);
            for (int selector = 4097; selector <= 70000; ++selector) {
                if (selector == 4097 || selector == 4098 || (selector >= 4118 && selector <= 4123)) continue;
                auto it = want.find(selector);
                const object_header* expected = it == want.end() ? nullptr : it->second;
                const object_header* got = script_find_object(from, selector);
                if (got != expected) {
                    ADD_FAILURE() << step << ": selector " << selector << " from "
                                  << (from ? from->region_ptr->key : "no object");
                    DebugLog = log;
                    return found;
                }
                found += got != nullptr;
            }
        }
        DebugLog = log;
        return found;
    }

    region* space_region()
    {
        for (region* r = loaded_regions; r; r = r->next_loaded)
            if (!region_is_surface(r) && r != earth_) return r;
        return nullptr;
    }
};

TEST_F(FixedIdSearch, EverySelectorFindsWhatTheWalkFindsAsObjectsComeMoveChangeIdsAndGo)
{
    region* space = space_region();
    ASSERT_NE(space, nullptr);
    std::vector<dynamic*> froms = {nullptr, &shuttle()};
    EXPECT_GT(compare(froms, "the restarted world"), 0) << "the player's craft carry fixed ids";
    EXPECT_EQ(script_find_object(&shuttle(), FIXED_ID_SHUTTLE), &shuttle());

    // People made beside the landed shuttle, given fixed ids of their own.
    dynamic* a = launch_person();
    dynamic* b = launch_person();
    ASSERT_TRUE(a && b);
    dynamic_set_script_ids(a, 0, 30001);
    dynamic_set_script_ids(b, 0, 30002);
    froms.push_back(a);
    compare(froms, "two persons made");
    EXPECT_EQ(script_find_object(&shuttle(), 30002), b);

    // Re-identified: the old id is carried by nobody, the new one by a.
    ASSERT_EQ(script_find_object(&shuttle(), 30001), a);
    dynamic_set_script_ids(a, 0, 31000);
    compare(froms, "a re-identified");
    EXPECT_EQ(script_find_object(&shuttle(), 30001), nullptr);
    EXPECT_EQ(script_find_object(&shuttle(), 31000), a);

    // b moves to space and takes a's id too: own region first.
    region_remove_object(earth_, b, 0);
    b->region_ptr = space;
    region_add_object(space, b, nullptr);
    b->fixed_id = 31000;
    froms.push_back(b);
    compare(froms, "b moved to space");
    EXPECT_EQ(script_find_object(b, 31000), b);
    EXPECT_EQ(script_find_object(a, 31000), a);

    // An object read from a saved image carries the id its bytes give,
    // and a copy of it carries the same.
    std::vector<uint8_t> image(DYNAMIC_IMAGE_SIZE);
    dynamic_write_image(*a, image.data());
    image[711] = uint8_t(24929 & 0xFF);
    image[712] = uint8_t(24929 >> 8);
    auto* read = new dynamic;
    ASSERT_TRUE(dynamic_read_image(*read, image.data(), image.size()));
    ASSERT_EQ(read->fixed_id, 24929);
    read->region_ptr = space;
    region_add_object(space, read, nullptr);
    auto* copy = new dynamic;
    *copy = *read;
    copy->next = nullptr;
    copy->region_ptr = earth_;
    region_add_object(earth_, copy, nullptr);
    compare(froms, "an image read and its copy");
    EXPECT_EQ(script_find_object(b, 24929), read);
    EXPECT_EQ(script_find_object(a, 24929), copy);

    // Space taken out of the loaded regions: what it holds is not searched.
    region** link = &loaded_regions;
    while (*link != space) link = &(*link)->next_loaded;
    *link = space->next_loaded;
    compare(froms, "space not loaded");
    EXPECT_EQ(script_find_object(&shuttle(), 24929), copy);
    space->next_loaded = *link;
    *link = space;

    // Destroyed: neither the image object nor its copy is found.
    region_remove_object(space, read, 0);
    region_remove_object(earth_, copy, 0);
    delete read;
    delete copy;
    region_remove_object(space, b, 0);
    dynamic_free(b, 0);
    delete b;
    froms.pop_back();
    compare(froms, "the image objects and b destroyed");
    EXPECT_EQ(script_find_object(&shuttle(), 24929), nullptr);
    EXPECT_EQ(script_find_object(&shuttle(), 31000), a);
}

}  // namespace
