/*
 * Gives the world's object records their starting values and keeps the log of records that moved.
 * The dynamic constructor calls shot_init, which calls object_header_init; object_header_setup
 * fills in region, group and model. Both header functions report through object_moved, which keeps
 * nothing unless a log is open. The log is shared, and object_moves_take empties it.
 */
#include "vxflight/world/dynamic.h"

#include "vxflight/shell/vxmain.h"
#include "vxflight/world/region.h"

// One bit per 16-bit id: 4100 sits in word 64, bit 4.
uint64_t fixed_ids_stored[65536 / 64] = {};

object_header* object_header_init(object_header* h)
{
    vec3d_zero(&h->position);
    h->radius = 1.0f;
    object_moved(h);
    xform3d_reset(&h->orientation);
    vec3d_zero(&h->bounds_min);
    vec3d_zero(&h->bounds_max);
    h->model_optimised = 0;
    h->group = nullptr;
    h->region_ptr = nullptr;
    h->surface = nullptr;
    h->model = nullptr;
    return h;
}

void object_header_setup(object_header* h, region* r, int def_index, model_group* group,
                         int race, int caste, int make_model)
{
    h->next = nullptr;
    h->flags = 0;
    h->value_36 = 0;
    h->value_40 = 0;
    h->region_ptr = r;
    h->race = static_cast<uint8_t>(race);
    h->caste = static_cast<uint8_t>(caste);
    h->dead = 0;
    h->group = group;
    h->model = nullptr;
    // The call passes just the header and a flag, so region, race, caste and group are stored
    // first.
    if (make_model)
        dynamic_create_model(h, settings_optimize_models() ? 1 : 0);
    h->flags |= OBJFLAG_HEADER;
    // Without a group the radius keeps its earlier value, such as the 1.0 from object_header_init.
    if (group)
        h->radius = model_group_radius(group);
    object_moved(h);
    xform3d_set_identity(&h->orientation);
    h->def_index = static_cast<uint16_t>(def_index);
    h->presence = PRESENCE_IN_WORLD;
    h->value_118 = 255;
    h->phase = 0;
    h->surface = nullptr;
    h->value_183 = 0;
    h->value_187 = 0;
    h->bounds_state = 0;
    h->model_optimised = 0;
    h->value_193 = 0;
    h->value_194 = 0;
    h->frame_marks = 0;
    h->contact_place = ~uint32_t{0};
}

shot* shot_init(shot* s)
{
    object_header_init(s);
    vec3d_zero(&s->velocity);
    vec3d_zero(&s->motion_work);
    vec3d_zero(&s->prev_position);
    vec3d_zero(&s->snapshot);
    return s;
}

void shot_release(shot* s)
{
    dynamic_free_model(s);
}

attach_node* attach_node_init(attach_node* node)
{
    vec3d_zero(&node->offset);
    return node;
}

dynamic::dynamic()
{
    shot_init(this);
    vec3d_zero(&work_411);
    vec3d_zero(&work_435);
    vec3d_zero(&ground_move);
    vec3d_zero(&foot_move);
    vec3d_zero(&steering);
    vec3d_zero(&direction);
    vec3d_zero(&hold_point);
    vec3d_zero(&home_point);
    vec3d_zero(&gun_point);
    for (tyre_record& t : tyres) {
        vec3d_zero(&t.a);
        vec3d_zero(&t.b);
        t.node = nullptr;
        t.present = 0;
    }
}

dynamic::~dynamic()
{
    shot_release(this);
}

namespace {

struct move_log {
    int depth = 0;
    uint32_t epoch = 0;
    bool overrun = false;
    std::vector<object_header*> moved;
};

move_log moves;

// Past this many entries the reader compares every record instead.
constexpr size_t MOVE_LOG_LIMIT = 1u << 16;

}  // namespace

void object_move_log_open()
{
    // A nested open only raises the depth, so the outer log's entries survive.
    if (moves.depth++ > 0)
        return;
    ++moves.epoch;
    if (moves.epoch == 0)
        moves.epoch = 1;   // 0 is a reader that has never read
    moves.overrun = false;
    moves.moved.clear();
}

void object_move_log_close()
{
    // An unmatched close is ignored, and an inner close leaves the entries in place.
    if (moves.depth > 0 && --moves.depth == 0)
        moves.moved.clear();
}

void object_moved(object_header* h)
{
    if (moves.depth == 0)
        return;
    // Entry 65,537 is dropped and sets overrun, so the next take returns false.
    if (moves.moved.size() < MOVE_LOG_LIMIT)
        moves.moved.push_back(h);
    else
        moves.overrun = true;
}

bool object_moves_take(uint32_t* token, std::vector<object_header*>* moved)
{
    moved->clear();
    if (moves.depth == 0)
        return false;
    // Tested before token and overrun are reset. With token 0 and epoch 1 the first take returns
    // false; the next in the same log returns true unless it overran.
    const bool whole = *token == moves.epoch && !moves.overrun;
    *token = moves.epoch;
    moves.overrun = false;
    // Swapping hands the list over without copying its entries.
    moved->swap(moves.moved);
    moves.moved.clear();
    return whole;
}
