#pragma once
// Persons on foot: the first-person character every person carries, and the
// person operations around it (set-up, posture and locomotion, weapons and
// the death step).

#include <cstdint>
#include <string>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/math/vector_blend.h"
#include "engine/math/vecmath.h"

struct dynamic;
class FpCharacter;

// Gives a person (or an object that carries one) its character bound to
// its item store, or refreshes the one it has: body model, armour cap,
// attachments, owner (dyn_fp_inventory.cpp).
void person_setup_character(dynamic* person);
// The death step of an object out of play, one frame (a person's death, or
// an exploding object's break-up); defined with the status operations.
void person_die(dynamic* obj, int frame_ms);
// Deletes the object's first-person character (with its slot models, and its
// body model when that is not the object's own) and clears the pointer.
void person_character_release(dynamic* obj);
// The object's model instance was just made: a character without a body
// takes it as its body (its slot models hang on it, its animation starts).
void person_character_model_made(dynamic* obj);
// The object's model instance is about to be deleted: a character whose body
// it is lets go of it (its slot models leave the body's tags first).
void person_character_model_freed(dynamic* obj);
// The air supply of a person in ms: 30 minutes, 59 with the debug log open.
int32_t person_air_supply(const dynamic* person);

// The posture (0 Stand, 1 Crouch, 2 Prone, 3 Jump, 4 Float, 5 Swim, 6 dead,
// 7 Fly, 8 ProneDive) and motion (0 idle, 1 Walk, 2 WalkLeft, 3 WalkRight,
// 4 WalkBack, 5 Run, 6 RunBack, 7 dead) of a person's character; 0 without
// one, and for a character whose value is still unset.
int person_posture(const dynamic* person);
int person_motion(const dynamic* person);

// Posture and locomotion (dyn_fp_posture.cpp).
// Changes a person's posture under its rules (a heavy weapon keeps it off
// the ground, a disabled person lies prone, one in space off its footing
// flies, a jump launches by the motion); answers the animation index, which
// is also stored with the person.
int person_set_posture(dynamic* person, int posture);
// False while the weapon in hand is slot 18-22.
bool person_can_go_prone(const dynamic* person);
// Set the motion from the posture and movement direction and copy the
// state text ("WALK", "CRAWL", "RUN ", …) into text (40 characters, or
// null); answer the animation index.
int person_motion_stop(dynamic* person, char* text);
int person_motion_walk(dynamic* person, char* text);
int person_motion_run(dynamic* person, char* text);
// The movement step of a non-player person toward its goal (the steer
// point, at the goal distance the tactical step sets): gait, speed,
// motion and velocity.
void person_move_step(dynamic* person, int ms);
// Turns a non-player person toward its goal and aims its hand weapon.
void person_steer(dynamic* person, float seconds);
// Halts a person: the stop motion with a new idle time, speeds and the
// horizontal velocity 0 (a person falling on a planet keeps falling).
void person_stop(dynamic* person);

// Weapons, aiming and firing (dyn_fp_weapons.cpp).
// Puts slot s (-1: nothing) in the hand, stepping to mode when it differs;
// answers the slot in hand afterwards.
int person_select_weapon(dynamic* person, int slot, int mode);
// Takes the best weapon with ammunition; answers the slot in hand, -1 in
// water.
int person_select_best_weapon(dynamic* person);
// The slot is held, mode is not -1 and it has a loaded shot or a reload.
bool person_slot_has_ammo(const FpCharacter* fp, int slot, int mode);
// No held slot of 1-22 has a loaded shot or a reload in mode 0.
bool person_out_of_ammo(dynamic* person);
// Fires the hand weapon (release: let an armed grenade go); true when a
// shot left, a grenade was thrown or a grenade slot was in hand.
bool person_fire(dynamic* person, bool release);
// The outfit kind 0-13 that places the hand weapon.
int person_outfit_kind(dynamic* person);
// Zoom back out and reload the weapon in hand, forced.
void player_reload_weapon(dynamic* person);
// Puts the weapon in hand away and gives up its item; -1 with nothing in
// hand.
int person_drop_weapon(dynamic* person);
// The launch parameter of the player's last shot.
extern int32_t player_last_shot_parameter;

// Medical care, armour repair, station resupply, the DIE device and the
// gestures (dyn_fp_actions.cpp).
// A person needs treatment: a crew person while life is below 100 or fatigue
// above 0 (the player's always; others only with a kit at hand unless none
// is needed, and below life a or above fatigue b); one without a crew slot
// while its health byte is below a, with the same kit test.
bool person_needs_medical(dynamic* person, bool kit_needed, int a, int b);
// The player's person at a hunger of 100 % or more.
bool person_is_starving(dynamic* person);
// The player's person below its armour maximum; any other below half of it,
// unless a unit is needed and it has no use of one left.
bool person_needs_armor(dynamic* person, bool unit_needed);
// The healer's kit treats the patient (a kit serves two uses); false when
// the patient's crew member is missing or the healer has no kit.
bool person_apply_medikit(dynamic* patient, dynamic* healer);
// The feeder's nutrition pack lowers the patient's hunger by 100 %; false
// when the feeder carries none.
bool person_apply_nutripak(dynamic* patient, dynamic* feeder);
// The repairer's unit mends the patient's armour (a unit serves four uses);
// true also when the repairer carries none (nothing changes then).
bool person_apply_armor_repair(dynamic* patient, dynamic* repairer);
// The player's medikit and armour-repair keys: unarmed on itself, armed on
// the person the aim trace finds within 5.0.
void player_use_medikit(dynamic* person);
void player_use_armor_repair(dynamic* person);
// Switches the person's DIE device on or off (the player hears it).
void person_set_die_device(dynamic* person, int on);
// Asks for a timed station service: health (0), ammunition (1) or armour
// (2); refused at once with a crew message when nothing is missing.
void person_request_resupply(dynamic* person, int kind);
// One frame (ms) of the timed station service under way.
void person_item_action(dynamic* person, int ms);
// Restocks a person at the end of a station visit: armour, life, shots,
// exactly two medikits and one repair unit.
void person_resupply_full(dynamic* person);
// Begins gesture step `code` (1-18; start: a new gesture group of an
// unarmed, standing, idle person); true when the step began.
bool person_gesture(dynamic* person, int code, bool start);
// Ends a gesture group: the saved posture, motion and hand weapon come back
// and the body animation is chosen afresh.
void person_gesture_restore(dynamic* person);
// The text of the service step the cockpit shows (null for none), and the
// seconds before the DIE device's key acts again.
extern const char* item_action_text;
extern float device_key_delay;
// Swimming, floating or sinking.
bool person_in_water(dynamic* person);
// Places the held weapon model on the "~rweapon" node by the outfit kind.
void person_update_weapon_attachment(dynamic* person);
// Sets the motion of a person's character (nothing without one).
void person_set_motion(dynamic* person, int motion);
// The weapon slot in the hand of a person's character, -1 for none (also
// while it is drawn, put away or reloaded).
int person_selected_slot(const dynamic* person);
// The movement-state text the on-foot control shows for a person (null for
// none), and whether it is highlighted: the values the on-foot control
// leaves in the person's character (none without one).
const char* person_movement_text(const dynamic* person);
bool person_movement_text_highlighted(const dynamic* person);
// The boost key of the player's jetpack is held this frame.
extern uint8_t jetpack_boost;


class ModelInstance;
class ByteWriter;
class ByteReader;
struct WeaponMode;

// The number of item kinds a character counts.
constexpr int FP_ITEM_KINDS = 462;
// The weapon and item slots; slot i is described by weapon record i.
constexpr int FP_SLOTS = 37;
constexpr int FP_MODES = 4;
// The carried count of a mode without an ammunition item (endless shots).
constexpr int FP_ENDLESS = -999;
// The highest headgear charge (carried[31][0]).
constexpr int FP_HEADGEAR_CHARGE = 120;

enum FpPosture {
    FP_STAND = 0, FP_CROUCH = 1, FP_PRONE = 2, FP_JUMP = 3, FP_FLOAT = 4, FP_SWIM = 5,
    FP_DEAD = 6, FP_FLY = 7, FP_PRONE_DIVE = 8
};
enum FpMotion {
    FP_IDLE = 0, FP_WALK = 1, FP_WALK_LEFT = 2, FP_WALK_RIGHT = 3, FP_WALK_BACK = 4, FP_RUN = 5,
    FP_RUN_BACK = 6, FP_MOTION_DEAD = 7
};
// Weapon phases; each ends when the pose blend completes.
enum FpPhase {
    FP_READY = 0, FP_HOLSTERING = 1, FP_DRAWING = 2, FP_RECOIL = 4, FP_RELOAD_LOWER = 5,
    FP_RELOAD_CHANGE = 6, FP_RELOAD_RAISE = 7
};
// Weapon sounds of a slot record.
enum FpSound { FP_SOUND_FIRE = 0, FP_SOUND_RELOAD, FP_SOUND_DRAW, FP_SOUND_HOLSTER, FP_SOUND_MODE, FP_SOUND_EMPTY };

// Test seam: when set, every weapon and service sound is reported here (the
// file name, the placed source or null, the loudness) besides being played.
extern void (*fp_sound_trace)(const char* name, const dynamic* source, float loudness);

// The working values of a person that its record has no room for; the
// character holds them for its owner (vxflight/people/dyn_fp_fields.h).
struct FpPersonBlock {
    char* state_text = nullptr;   // 40 characters where the state texts are copied (the player's HUD line)
    float weapon_pitch = 0.0f;    // pitch of the hand weapon while steering, -1 .. 2
    vec3d aim_point;              // end of the last aim trace, or the position of what it hit
};

// The first-person character every person carries: what its 37 slots hold,
// the slot in hand with its draw, fire, reload and holster phases, shots
// carried and loaded per mode, the body posture, motion and animation, and
// the slot models hung on the body's tags.
class FpCharacter {
public:
    FpCharacter();
    virtual ~FpCharacter();
    FpCharacter(const FpCharacter&) = delete;
    FpCharacter& operator=(const FpCharacter&) = delete;

    // Fills the record: the person's item stock (FP_ITEM_KINDS counts, not
    // owned; null keeps the character's own table), whether it is the
    // commander, its body kind (0..2) and owner; loads each slot's models.
    void Init(int16_t* counts, int commander, int kind, dynamic* person);
    // Binds the body model on which animations play and models hang; the
    // slot models leave the tags of the body bound before, and the body
    // animation is chosen anew on the next posture or motion change.
    void SetModel(ModelInstance* body);

    // Queries.
    int SelectedSlot() const;
    int SelectedMode() const;
    bool HasSlot(int s) const;
    int SlotCount(int s, int m) const;
    int SlotReloads(int s, int m) const;
    const WeaponMode* ModeRecord() const;
    bool DeathAnimationStarted() const { return death_started != 0; }
    bool AnimationHeld() const { return animation_held != 0; }
    bool IsBodyKind2() const { return body_kind == 2; }
    void SetReady(bool flag) { ready = flag ? 1 : 0; }
    int GetPosture() const { return posture; }
    int GetMotion() const { return motion; }
    // A grenade slot (24-28) is in hand and ready: a throw can be armed.
    bool ThrowReady() const;

    // Commands.
    bool SelectSlot(int s);
    void SetMode(int m);
    void NextMode();
    int Fire(int m, int* out_launch, float* out_scale);
    void Reload(int s, int m, bool force);
    void SetTrigger(bool pressed);
    void AddCarried(int s, int m, int n);
    void RefreshSlots(bool unload, bool all);
    void DropSlotItem(int s);
    int SetPosture(int p);
    int SetMotion(int m);
    int PickAnimation();
    bool Die();
    void UpdateAttachments();
    void PlayWeaponSound(int s, int n);
    void Update(float dt);
    void Save(ByteWriter& out) const;
    // False for a damaged record (the character is then left as it was).
    bool Load(ByteReader& in);

    // Further operations.
    void EmptyAll();
    void TakeOver(FpCharacter& other);
    void MarkHeld(int s);
    float ModeSpare(int s, int m) const;
    int SelectedLoaded() const;
    void SetWeaponsEnabled(bool flag);
    uint8_t SlotFlag(int s) const;
    void SetSlotFlag(int s, uint8_t v);
    bool IsCycling() const { return cycling != 0; }
    int NextSlot() const;
    int PreviousSlot() const;
    float LoadFactor() const;
    void ToggleHeadgear();
    void RepackLoad();
    void RepackUnload();
    ModelInstance* HeldModel() const { return held_model; }
    void DrawHeldModel();

    // The stock count of an item kind (0 outside the table).
    int Stock(int kind) const;

    ModelInstance* slot_models[FP_SLOTS][2] = {};  // view model, body model; owned
    int16_t* items = nullptr;
    int32_t selected_slot = -1;
    int32_t back_slot = -1;
    std::string death_name;
    int32_t pending_slot = -1;
    int32_t weapon_phase = FP_READY;
    uint8_t is_commander = 0;
    uint8_t ready = 1;
    uint8_t weapons_enabled = 1;
    uint8_t cycling = 0;
    uint8_t draw_view_model = 0;
    uint8_t draw_held_model = 0;
    uint8_t busy = 0;
    uint8_t death_started = 0;
    uint8_t animation_held = 0;
    int32_t death_variants = 4;
    float cycle_timer = 0.0f;
    VectorBlend pose_blend;
    Vector4 held_pose, recoil_pose, lowered_pose;
    float holster_time = 1.0f;
    float draw_time = 1.0f;
    dynamic* owner = nullptr;
    ModelInstance* held_model = nullptr;
    Matrix4 view_matrix;
    uint8_t grenade_throw = 0;
    uint8_t slot_flags[FP_SLOTS] = {};
    int32_t carried[FP_SLOTS][FP_MODES] = {};
    int32_t loaded[FP_SLOTS][FP_MODES] = {};
    int32_t mode[FP_SLOTS] = {};
    float device_timer = 0.0f;
    float busy_timer = 0.0f;
    float grenade_tick = 0.0f;
    int32_t posture = -1;
    int32_t motion = -1;
    int32_t animation = -1;
    ModelInstance* body_model = nullptr;
    int32_t body_kind = 0;

    // A character carried by a craft keeps its own stock, its body model's
    // base name and a reserved word in the saved game.
    int16_t item_counts[FP_ITEM_KINDS] = {};
    std::string model_base;
    uint32_t save_reserved = 0;
    // The on-foot control's state text buffer, and its highlight (nothing
    // sets it: the text is shown plain).
    const char* movement_text = nullptr;
    bool movement_highlight = false;
    // The owner's working values (see FpPersonBlock).
    FpPersonBlock person;

private:
    void Blend(const Vector4& to, float duration);
    const WeaponMode& Mode(int s, int m) const;
    void StepPhases();
    void StepHeadgear(float dt);
    int FindBodyAnimation(int p, int m) const;
    void StartAnimation(int index);
    void Detach(ModelInstance* model);
};
