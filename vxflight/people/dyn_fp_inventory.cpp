// Persons' characters and item stores, the armour cap, and the player's
// leaving a craft (see dyn_fp_inventory.h). The launch of the person itself
// (its class, its place beside the craft, the control passing to it) is the
// first-person slot's launch.

#include "vxflight/people/dyn_fp_inventory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/dyn_fp_onfoot.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Class variables of a person's starting inventory, and the item kind of an
// item class.
constexpr int VAR_ITEM_CLASSES = 25;
constexpr int VAR_ITEM_PAIRS[] = {28, 27, 26};
constexpr int VAR_ITEM_KIND = 29;

// Careers (the papi career word): the commander, and the space-force marine.
constexpr int CAREER_COMMANDER = 0;
constexpr int CAREER_SPACE_MARINE = 9;
// Gear profiles of the commander on leaving a craft.
constexpr unsigned GEAR_PLANET = 0, GEAR_SPACE = 9;
// Definition flag of craft that fly on a planet.
constexpr uint32_t DEF_FLIES = 0x20;
constexpr uint8_t LIFT_HOVER = 1;

struct LongWeapon {
    int kind;
    int ammunition[3];   // 0 ends the list
};

const LongWeapon kLongWeapons[18] = {
    {324, {306}}, {325, {307}}, {326, {308}}, {327, {312}}, {328, {313}}, {329, {313}},
    {321, {311, 302}}, {322, {311, 302}}, {323, {302}}, {341, {305}}, {342, {305}}, {343, {304, 311}},
    {344, {303, 302}}, {330, {314}}, {340, {315}}, {331, {315}}, {332, {335, 336, 337}}, {333, {313}},
};

struct Pistol {
    int kind, ammunition;
};
const Pistol kPistols[] = {{317, 309}, {318, 310}, {319, 311}, {320, 311}};

// Grenades and the mine stay with every thinned inventory.
bool grenade_kind(int kind) { return kind >= 335 && kind <= 339; }

bool item_kind_valid(int kind) { return kind >= 0 && kind < FP_ITEM_KINDS; }

// The first number a class value holds (the first element of a list or
// structure), or `none`.
int first_number(const class_value* v, int none)
{
    for (int depth = 0; v && depth < 8; ++depth) {
        switch (v->tag) {
        case CLASS_VALUE_INT: return v->i16;
        case CLASS_VALUE_LONG: return v->i32;
        case CLASS_VALUE_ENUM: return v->count > 0 && v->enums ? v->enums[0] : none;
        case CLASS_VALUE_LIST:
        case CLASS_VALUE_STRUCT: v = v->count > 0 && v->elements ? v->elements[0] : nullptr; break;
        default: return none;
        }
    }
    return none;
}

int item_kind_of_class(const object_class* cls)
{
    const class_var* var = cls ? object_class_find_var(cls, VAR_ITEM_KIND) : nullptr;
    return var ? first_number(var->value, -1) : -1;
}

// The elements of a list or structure value; none for any other value.
int element_count(const class_value* v)
{
    if (!v || (v->tag != CLASS_VALUE_LIST && v->tag != CLASS_VALUE_STRUCT) || !v->elements) return 0;
    return v->count > 0 ? v->count : 0;
}

void add_items(int16_t* counts, int kind, int n)
{
    if (item_kind_valid(kind)) counts[kind] = static_cast<int16_t>(counts[kind] + n);
}

// Keeps one long weapon (drawn at random among those held) with its
// ammunition; the others go, with whatever ammunition only they use.
void thin_long_weapons(int16_t* counts)
{
    bool any = false;
    for (const LongWeapon& w : kLongWeapons) any = any || counts[w.kind] > 0;
    if (!any) return;
    int chosen;
    do chosen = crt_rand() % 18;
    while (counts[kLongWeapons[chosen].kind] <= 0);
    bool keep[FP_ITEM_KINDS] = {};
    keep[kLongWeapons[chosen].kind] = true;
    for (int a : kLongWeapons[chosen].ammunition)
        if (a) keep[a] = true;
    for (const Pistol& p : kPistols)
        if (counts[p.kind] > 0) keep[p.ammunition] = true;
    for (int i = 0; i < 18; ++i) {
        if (i == chosen) continue;
        const LongWeapon& w = kLongWeapons[i];
        if (!keep[w.kind]) counts[w.kind] = 0;
        for (int a : w.ammunition)
            if (a && !keep[a] && !grenade_kind(a)) counts[a] = 0;
    }
}

void log_inventory(const char* header, const int16_t* counts)
{
    if (!DebugLog || debug_level < 2) return;
    std::fputs(header, DebugLog);
    for (int kind = 0; kind < FP_ITEM_KINDS; ++kind) {
        if (counts[kind] == 0) continue;
        const char* name = item_display_name(kind);
        std::fprintf(DebugLog, "%5d:%s\n", counts[kind], name ? name : "");
    }
    std::fputs("-----------------------------------------\n", DebugLog);
}

// 2 for object_def kind 7, 1 for kinds 8, 9 and 34-37, else 0.
int body_kind_of(const dynamic* p)
{
    const int kind = p->def ? p->def->kind : -1;
    if (kind == 7) return 2;
    if (kind == 8 || kind == 9 || (kind >= 34 && kind <= 37)) return 1;
    return 0;
}

bool person_kind(const dynamic* p) { return p->def && object_def_is_person(p->def); }


void cap_armor(dynamic* p)
{
    const int most = person_max_armor(p);
    if (p->hull > most) p->hull = most;
}

// The commander's personal inventory emptied and filled from a gear profile.
void equip_commander(unsigned profile)
{
    if (!papi) return;
    if (CrewMember* commander = papi_crew_slot(papi, 0))
        for (int16_t& count : commander->inventory) count = 0;
    if (const char* career = player_career_name(CAREER_COMMANDER)) papi_equip_gear_profile(papi, career, profile);
}

// True when the controlled craft may be left here (the refusals of the
// rules by career, place and craft); a refusal on a planet in a body of
// kind 2 under career 9 is spoken.
bool may_leave(dynamic* craft, const craft_slot* slot, bool planet, int career, int keep)
{
    const FpCharacter* fp = craft->fp_character;
    if (fp && planet && fp->body_kind == 2 && career == CAREER_SPACE_MARINE) {
        static const char* const kVoices[] = {"BEEP01.WAV", nullptr};
        people_say(0, msg_lookup("SYS_CANNOT_EXIT_CRAFT"), kVoices, 1000, 15, 4);
        return false;
    }
    if (planet) {
        if (keep || dynamic_is_naval(craft)) return true;
        const bool airborne_flyer = !ai_landed(craft) && craft->def && (craft->def->flags & DEF_FLIES) &&
                                    !dynamic_is_floating(craft) && !dynamic_is_immobile(craft);
        return !airborne_flyer || slot->lift_mode == LIFT_HOVER;
    }
    if (career != CAREER_COMMANDER && career != CAREER_SPACE_MARINE) return false;
    const bool carrier = slot->kind_flags[KIND_FLAG_COMMAND_CRAFT] || slot->kind_flags[KIND_FLAG_SHUTTLE];
    if (!carrier && !(slot->kind_flags[KIND_FLAG_FIGHTER] && career == CAREER_SPACE_MARINE)) return false;
    return true;
}

}  // namespace

int16_t* person_item_counts(const dynamic* p)
{
    if (!p) return nullptr;
    if (p->fp_character && p->fp_character->items) return p->fp_character->items;
    if (CrewMember* m = papi_crew_slot(papi, p->crew_index)) return m->inventory;
    return static_cast<int16_t*>(p->inventory);
}

void person_build_npc_inventory(dynamic* person)
{
    int16_t* counts = person ? static_cast<int16_t*>(person->inventory) : nullptr;
    const object_class* cls = person ? person->cls : nullptr;
    if (!counts || !cls) return;
    if (const class_var* list = object_class_find_var(cls, VAR_ITEM_CLASSES)) {
        for (int i = 0; i < element_count(list->value); ++i) {
            const class_value* e = list->value->elements[i];
            if (e && e->tag == CLASS_VALUE_CLASS) add_items(counts, item_kind_of_class(e->cls), 1);
        }
    }
    for (int id : VAR_ITEM_PAIRS) {
        const class_var* list = object_class_find_var(cls, id);
        if (!list) continue;
        for (int i = 0; i < element_count(list->value); ++i) {
            const class_value* pair = list->value->elements[i];
            if (element_count(pair) < 2) continue;
            const class_value* item = pair->elements[1];
            if (!item || item->tag != CLASS_VALUE_CLASS) continue;
            add_items(counts, item_kind_of_class(item->cls), first_number(pair->elements[0], 0));
        }
    }
    thin_long_weapons(counts);
}

int person_max_armor(const dynamic* person)
{
    const int16_t* counts = person_item_counts(person);
    if (!counts) return 0;
    static const int kArmor[][2] = {{291, 100}, {292, 75}, {293, 50}, {290, 25}};
    for (const auto& a : kArmor)
        if (counts[a[0]] > 0) return a[1] * person->hull_max / 100;
    return 0;
}

void person_setup_character(dynamic* person)
{
    if (!person) return;
    // 1. A person's body is its own model instance, made here when it has
    // none yet, so that the character is bound to it from the start.
    const bool body = person_kind(person);
    if (body) dynamic_create_model(person, 0);
    if (person->region_ptr && !region_is_surface(person->region_ptr)) person_in_space(person) = 1;
    // 2.
    if (FpCharacter* fp = person->fp_character) {
        if (!fp->body_model && person->model) fp->SetModel(person->model);
        cap_armor(person);
        fp->UpdateAttachments();
        if (!fp->owner) fp->owner = person;
        return;
    }
    // 3. A new character breathes a full air supply; a refreshed one (a
    // restored person among them) keeps what it has left.
    person->air_supply = person_air_supply(person);
    FpCharacter* fp = new (std::nothrow) FpCharacter;
    if (!fp) alloc_failed("dyn_fp", __LINE__);
    const int kind = body_kind_of(person);
    char header[96];
    if (CrewMember* m = papi_crew_slot(papi, person->crew_index)) {
        std::snprintf(header, sizeof header, "--------- Inventory for person id: %2d --\n", person->crew_index);
        log_inventory(header, m->inventory);
        fp->Init(m->inventory, person->crew_index == 0, kind, person);
    } else {
        if (!person->inventory) {
            person->inventory = std::calloc(1, NPC_ITEM_BLOCK_SIZE);
            if (!person->inventory) alloc_failed("dyn_fp", __LINE__);
            person_build_npc_inventory(person);
        }
        int16_t* counts = static_cast<int16_t*>(person->inventory);
        std::snprintf(header, sizeof header, "--------- Inventory for NPC Person %s ------\n", info_object_label(person));
        log_inventory(header, counts);
        fp->Init(counts, 0, kind, person);
    }
    person->fp_character = fp;
    // 4.
    if (body) fp->SetModel(person->model);
    cap_armor(person);
    if (body) fp->UpdateAttachments();
}

dynamic* player_exit_craft(region* r, int keep)
{
    dynamic* craft = player_object;
    craft_slot* slot = craft ? craft_slot_of(craft) : nullptr;
    if (!slot || slot->kind_flags[KIND_FLAG_ON_FOOT] || !r) return nullptr;
    const bool planet = region_is_surface(r);
    const int career = papi ? papi->career : CAREER_COMMANDER;
    // 1-3. Every refusal comes before anything changes, so that a refused
    // exit keeps the character and the commander's own gear.
    if (!may_leave(craft, slot, planet, career, keep)) return nullptr;
    if (FpCharacter* fp = craft->fp_character) {
        if ((planet && fp->body_kind == 2) || (!planet && fp->body_kind != 2)) person_character_release(craft);
    }
    int profile = -1;
    if (career == CAREER_COMMANDER) {
        if (!planet) profile = GEAR_SPACE;
        else if (!craft->fp_character) profile = GEAR_PLANET;
        if (profile >= 0) equip_commander(static_cast<unsigned>(profile));
    }
    // 4.
    dynamic* person = launch_craft(&craft_slots[SLOT_ON_FOOT], craft, r);
    if (DebugLog && debug_level >= 2) {
        const char* cls = person && person->cls && person->cls->name ? person->cls->name : "";
        if (person) std::fprintf(DebugLog, "Left the craft on foot: class '%s', gear profile %d\n", cls, profile);
        else std::fputs("Leaving the craft: no person was launched\n", DebugLog);
    }
    if (!person) return nullptr;
    craft->fp_character = nullptr;
    person->fp_exit_value = craft->slot_index;
    if (!dynamic_is_command_craft(craft)) dynamic_halt(craft);
    person_in_space(person) = planet ? 0 : 1;
    dynamic_hit_reaction_timer(person) = 0;
    dynamic_hit_gesture_timer(person) = 0;
    player_on_foot_reset();
    if (const CrewMember* commander = papi_crew_slot(papi, 0))
        player_on_foot.fatigue_floor = static_cast<uint8_t>(commander->GetInjury());
    if (person_selected_slot(person) < 0) person_select_best_weapon(person);
    else person_update_weapon_attachment(person);
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* o = static_cast<dynamic*>(h);
        if (o != person && o->order == ORDER_HOLD && ai_leader_crew(o) == person->crew_index + 1)
            dynamic_set_escort(o, person);
    }
    return person;
}
