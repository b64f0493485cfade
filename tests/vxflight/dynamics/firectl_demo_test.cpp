// The demo universe's weapons as fire control reads them: the missiles of
// every missile stock can be fired in space within a range window after a
// lock, the guns and turrets of every armed class carry weapons with speed,
// life and range, and their launchers a range and a recharge.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

class DemoWeapons : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string source;
        ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
        static ObjImages images = objcomp_run(source);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
    }
    void TearDown() override
    {
        object_classes_free();
        objdefs_free();
    }

    // The definitions a class variable lists (classes, or {count, class}).
    static std::vector<int> listed(const object_class* cls, int id)
    {
        std::vector<int> out;
        class_var* v = object_class_find_var(cls, id);
        if (!v || !v->value || v->value->tag != CLASS_VALUE_LIST)
            return out;
        for (int i = 0; i < v->value->count; ++i) {
            const class_value* e = v->value->elements[i];
            if (e && e->tag == CLASS_VALUE_STRUCT)
                for (int k = 0; k < e->count; ++k)
                    if (e->elements[k] && e->elements[k]->tag == CLASS_VALUE_CLASS)
                        e = e->elements[k];
            if (e && e->tag == CLASS_VALUE_CLASS && e->cls)
                out.push_back(e->cls->def_index);
        }
        return out;
    }
};

TEST_F(DemoWeapons, EveryArmedClassCanFire)
{
    region space{};
    int stocks = 0, guns = 0;
    for (int c = 0; c < object_class_count; ++c) {
        const object_class* cls = &object_class_table[c];
        const object_def* launcher = objdef_at(cls->def_index);
        for (int w : listed(cls, 3)) {
            ++stocks;
            const object_def* d = objdef_at(w);
            ASSERT_NE(d, nullptr) << cls->name;
            EXPECT_TRUE(weapon_usable_against(&space, w, 0x800)) << cls->name;
            EXPECT_LT(d->min_range, d->max_range) << cls->name;
            EXPECT_GT(d->acquire_ms, 0) << cls->name;
            EXPECT_GT(d->vmin, 0) << cls->name;
            EXPECT_GT(d->life_ms, 10000) << cls->name;
            EXPECT_GT(d->weapon_subkind, 0) << cls->name;
            EXPECT_NE(d->weapon_subkind, 10) << cls->name << ": no planet killers in the demo";
            ASSERT_NE(launcher, nullptr);
            EXPECT_GT(launcher->reload_ms, 0) << cls->name;
        }
        for (int id : {1, 2}) {
            for (int w : listed(cls, id)) {
                ++guns;
                const object_def* d = objdef_at(w);
                ASSERT_NE(d, nullptr) << cls->name;
                EXPECT_GT(d->vmax, 0) << cls->name;
                EXPECT_GT(d->life_ms, 0) << cls->name;
                EXPECT_GT(d->gun_range, 0) << cls->name;
                ASSERT_NE(launcher, nullptr);
                EXPECT_GT(launcher->gun_range, 0) << cls->name;
                EXPECT_GT(launcher->gun_recharge_ms, 0) << cls->name;
                // A shot lives long enough to cover the launcher's range.
                EXPECT_GE(static_cast<double>(d->life_ms) * d->vmax / 1000.0, launcher->gun_range) << cls->name;
            }
        }
    }
    EXPECT_GE(stocks, 4);
    EXPECT_GE(guns, 4);
}

} // namespace
