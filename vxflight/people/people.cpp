#include "vxflight/people/people.h"
#include "engine/math/bytes.h"

#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

void models_release_preloaded() {}

void models_release_crew() {}

void models_preload_all() {}

void models_preload_crew() {}

void visitor_clear_all() {}

namespace {
constexpr int VISITOR_LISTS = 3;
}

void visitor_save(ByteWriter& out)
{
    for (int list = 0; list < VISITOR_LISTS; ++list)
        out.write<uint16_t>(0);
}

bool visitor_load(ByteReader& in, std::string* error)
{
    for (int list = 0; list < VISITOR_LISTS; ++list) {
        uint16_t count = 0;
        if (!in.read(count) || !in.skip(size_t(count) * 4)) {
            if (error) *error = "Save file Corrupt, visitor lists cut short";
            return false;
        }
    }
    return true;
}

void perscan_init_categories() {}

bool dynamic_is_beached(const dynamic* obj)
{
    return obj && obj->manoeuvre == MANOEUVRE_BEACHED;
}

bool dynamic_is_naval(const dynamic* obj)
{
    const object_def* def = obj->def;
    if (!def)
        return false;
    return def->kind == 17 || def->kind == 32 || def->kind == 33 ||
           (def->kind == 24 && !(def->flags & OBJDEF_FREE_FLYING));
}

int perscan_shown = 0;
void perscan_open() {}


void perscan_draw() {}

bool visitor_add(int, int, int, const char*)
{
    return false;
}

bool visitor_remove(int, int, int)
{
    return false;
}

bool mouse_turn_active = false;

int32_t crew_portrait_timer = 0;

// --- declared for the first-person keys --------------------------------------------

void player_weapon_ready_sound() {}
