#pragma once
// Persons on foot: their character set-up, weapon choice and death step.
// Until persons are built these do nothing.

#include <cstdint>
#include <string>

struct dynamic;

// Gives a new person its character. For now: nothing.
void person_setup_character(dynamic* person);
// Picks the person's best hand weapon (or the given one). For now: nothing.
void person_select_best_weapon(dynamic* person, dynamic* weapon);
// The death step of an object out of play, one frame (a person's death, or
// an exploding object's break-up); defined with the status operations.
void person_die(dynamic* obj, int frame_ms);
// Deletes the object's first-person character and clears the pointer.
void person_character_release(dynamic* obj);
// The air supply of a person in ms: 30 minutes, 59 with the debug log open.
int32_t person_air_supply(const dynamic* person);

// The posture (0 Stand, 1 Crouch, 2 Prone, 3 Jump, 4 Float, 5 Swim, 6 dead,
// 7 Fly, 8 ProneDive) and motion (0 idle, 1 Walk, 2 WalkLeft, 3 WalkRight,
// 4 WalkBack, 5 Run, 6 RunBack) of a person's character. For now: 0 (no
// characters are made yet).
int person_posture(const dynamic* person);
int person_motion(const dynamic* person);
// Changes a person's posture under its rules. For now: nothing.
void person_set_posture(dynamic* person, int posture);
// Halts a person (idle, a random idle time, speeds and velocity zeroed).
// For now: the velocity and the speed value become 0.
void person_stop(dynamic* person, dynamic* unused, int frame_ms);

// One frame of the player's timed item action. For now: nothing.
void person_item_action(dynamic* person, int ms);
// Starts a gesture (code 13 heals, 15 self care). For now: nothing.
void person_gesture(dynamic* person, int code, int flag);
// The self-care actions. For now: nothing.
void person_apply_medikit(dynamic* healer, dynamic* person);
void person_apply_nutripak(dynamic* person);
void person_apply_armor_repair(dynamic* person);
void person_resupply_full(dynamic* person);
// Whether a person needs medical care, is starving, or needs armour repair.
// For now: false (no characters are made yet).
bool person_needs_medical(dynamic* person, int flag, int low, int high);
bool person_is_starving(dynamic* person, int flag);
bool person_needs_armor(dynamic* person, int flag);
// Re-attaches the held weapon model to the "~rweapon" node. For now:
// nothing.
void person_update_weapon_attachment(dynamic* person);
// Restores a saved motion of a person's character. For now: nothing.
void person_set_motion(dynamic* person, int motion);
// The selected weapon slot of a person's character, -1 for none. For now:
// -1 (no characters are made yet).
int person_selected_slot(const dynamic* person);
// The movement-state text the on-foot control shows for a person (null for
// none), and whether an on-foot key has it highlighted. For now: the
// stand-in values of the person's character (none without one).
const char* person_movement_text(const dynamic* person);
bool person_movement_text_highlighted(const dynamic* person);
// The boost key of the player's jetpack is held this frame.
extern uint8_t jetpack_boost;

class ModelInstance;
class ByteWriter;
class ByteReader;

// The number of item kinds a character counts.
constexpr int FP_ITEM_KINDS = 462;

// The first-person character a person carries (its slots, posture and
// animation). For now the slot query and what the saved game keeps of it:
// its model, kind, item counts and posture.
class FpCharacter {
public:
    FpCharacter() = default;
    ~FpCharacter();
    FpCharacter(const FpCharacter&) = delete;
    FpCharacter& operator=(const FpCharacter&) = delete;

    // Takes the item counts (FP_ITEM_KINDS of them), the player flag, the
    // kind (0..2) and the owner.
    void Init(const int16_t* counts, int player, int kind, dynamic* owner);
    // Binds the model instance; the character owns it from then on.
    void SetModel(ModelInstance* model);
    // Sets the posture; returns its animation index. For now: 0.
    int SetPosture(int posture);
    int Posture() const { return posture; }
    // The character's own record in the saved game. For now: nothing is
    // written or read (Load is true).
    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);

    // The selected weapon or item slot 0..36, -1 when none or weapons are
    // not enabled. For now: the slot last selected (none at first).
    int SelectedSlot() const;
    // The selected mode of that slot, and the rounds loaded and the reloads
    // carried of a slot's mode. For now: the stand-in values below (0 unless
    // set; the mode is not told apart).
    int SelectedMode() const;
    int SlotCount(int slot, int mode) const;
    int SlotReloads(int slot, int mode) const;

    int selected_slot = -1;
    int stand_in_mode = 0;
    int16_t stand_in_count[37] = {};
    int16_t stand_in_reloads[37] = {};
    const char* stand_in_movement_text = nullptr;
    bool stand_in_movement_highlight = false;
    std::string model_base;   // the model file's name without ".3d"
    int kind = 0;
    int16_t item_counts[FP_ITEM_KINDS] = {};
    // A 32-bit value the saved game carries for the character as it stands.
    uint32_t save_reserved = 0;
    ModelInstance* model = nullptr;
    int posture = 0;

    // Declared for the status operations until the character is built.
    // Die starts the death (posture 6) and answers whether its animation
    // started; with no animations the death animation holds at once.
    bool Die(int flag);
    bool DeathAnimationStarted() const { return death_started; }
    bool AnimationHeld() const { return death_started; }
    int GetPosture() const { return posture; }
    // Advances the character by dt seconds. For now: the seconds are
    // counted, and a posture given in stand_in_next_posture is taken.
    void Update(float dt);
    bool death_started = false;
    float stand_in_seconds = 0.0f;
    int stand_in_next_posture = -1;
};
