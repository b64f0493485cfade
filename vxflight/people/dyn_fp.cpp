#include "vxflight/people/dyn_fp.h"

void person_setup_character(dynamic*) {}
void person_select_best_weapon(dynamic*, dynamic*) {}

#include <cstring>

#include "engine/models/model_instance.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/vxmain.h"

void person_character_release(dynamic* obj)
{
    delete obj->fp_character;
    obj->fp_character = nullptr;
}

int32_t person_air_supply(const dynamic*)
{
    return DebugLog ? 3540000 : 1800000;
}

int person_posture(const dynamic*)
{
    return 0;
}

int person_motion(const dynamic*)
{
    return 0;
}

void person_set_posture(dynamic*, int) {}

void person_stop(dynamic* person, dynamic*, int)
{
    vec3d_zero(&person->velocity);
    person->speed = 0.0f;
}

void person_item_action(dynamic*, int) {}
void person_gesture(dynamic*, int, int) {}
void person_apply_medikit(dynamic*, dynamic*) {}
void person_apply_nutripak(dynamic*) {}
void person_apply_armor_repair(dynamic*) {}
void person_resupply_full(dynamic*) {}

bool person_needs_medical(dynamic*, int, int, int)
{
    return false;
}

bool person_is_starving(dynamic*, int)
{
    return false;
}

bool person_needs_armor(dynamic*, int)
{
    return false;
}

void person_update_weapon_attachment(dynamic*) {}
void person_set_motion(dynamic*, int) {}

int person_selected_slot(const dynamic*)
{
    return -1;
}
uint8_t jetpack_boost = 0;

int FpCharacter::SelectedSlot() const
{
    return selected_slot;
}

int FpCharacter::SelectedMode() const
{
    return stand_in_mode;
}

int FpCharacter::SlotCount(int slot, int) const
{
    return slot >= 0 && slot < 37 ? stand_in_count[slot] : 0;
}

int FpCharacter::SlotReloads(int slot, int) const
{
    return slot >= 0 && slot < 37 ? stand_in_reloads[slot] : 0;
}

const char* person_movement_text(const dynamic* person)
{
    return person && person->fp_character ? person->fp_character->stand_in_movement_text : nullptr;
}

bool person_movement_text_highlighted(const dynamic* person)
{
    return person && person->fp_character && person->fp_character->stand_in_movement_highlight;
}

FpCharacter::~FpCharacter()
{
    delete model;
}

void FpCharacter::Init(const int16_t* counts, int, int character_kind, dynamic*)
{
    if (counts)
        std::memcpy(item_counts, counts, sizeof item_counts);
    kind = character_kind;
}

void FpCharacter::SetModel(ModelInstance* instance)
{
    if (instance != model)
        delete model;
    model = instance;
}

int FpCharacter::SetPosture(int new_posture)
{
    posture = new_posture;
    return 0;
}

void FpCharacter::Save(ByteWriter&) const {}

bool FpCharacter::Load(ByteReader&)
{
    return true;
}

// Declared for the status operations until the character is built.
bool FpCharacter::Die(int)
{
    if (death_started) return false;
    posture = 6;
    death_started = true;
    return true;
}

void FpCharacter::Update(float dt)
{
    stand_in_seconds += dt;
    if (stand_in_next_posture >= 0) {
        posture = stand_in_next_posture;
        stand_in_next_posture = -1;
    }
}
