#pragma once
// The object records of the world: object_header (shared with the terrain
// engine's scene objects), shot (a header plus motion; gun shots are bare
// shots), dynamic (every craft, station, ground unit, person, missile, pod,
// mine and asteroid) and craft_slot (a dynamic plus the state of one of the
// player's own craft or persons).
//
// The records are natural C++ structs in declaration order. Their saved-game
// images (195, 343, 4,050 and 5,128 bytes) are written and read field by
// field by record_image.h; the comment of each field gives its image offset.
// Byte ranges with no known meaning are kept as raw bytes so that an image
// survives a read and a write unchanged.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/vector4.h"
#include "vxflight/world/angles.h"
#include "vxflight/dynamics/probes.h"
#include "engine/math/vecmath.h"

class ModelInstance;
class FpCharacter;
class ParticleEffect;
struct object_def;
struct object_class;
struct model_group;
struct region;
struct region_site;
struct relation_node;
struct anomaly_node;
struct bay_slot;
struct missile_tube;
struct turret_record;
struct gun_record;
struct animated_sprite;
struct tio_record;
using surface_object_record = tio_record;
struct dynamic;

// The fixed id (711) of an object. Every value stored into one is also
// marked in a table of the values some object may carry, so that a search by
// fixed id can answer "no object" without walking the regions. The table only
// grows: a copy of an object carries values already marked, and the image
// reader marks what it decodes (record_image.cpp).
extern uint64_t fixed_ids_stored[65536 / 64];

inline void fixed_id_mark(uint16_t value)
{
    fixed_ids_stored[value >> 6] |= uint64_t(1) << (value & 63);
}

// False only when no object has ever held `value` as its fixed id.
inline bool fixed_id_ever_stored(int value)
{
    return value >= 0 && value < 65536 && ((fixed_ids_stored[value >> 6] >> (value & 63)) & 1) != 0;
}

class FixedId {
public:
    FixedId& operator=(uint16_t value)
    {
        value_ = value;
        fixed_id_mark(value);
        return *this;
    }
    operator uint16_t() const { return value_; }

private:
    uint16_t value_ = 0;
};
static_assert(sizeof(FixedId) == sizeof(uint16_t));

// Presence byte (117) of every object and shot.
enum : uint8_t {
    PRESENCE_IN_WORLD = 0x80,
    PRESENCE_EXPLODING = 0x81,
    PRESENCE_REMOVED = 126,    // waiting for the region purge
    PRESENCE_OUTSIDE = 127,    // docked, hidden or held
};

// Flags word (4).
enum : uint32_t {
    OBJFLAG_HEADER = 0x80000000u,   // header set up
    OBJFLAG_SHOT = 0x40000000u,     // a moving record set up as a shot
    OBJFLAG_DYNAMIC = 0x20000000u,  // a full dynamic set up from a definition
    OBJFLAG_MOVING = 0x60000000u,   // mask of the two moving-record flags
    OBJFLAG_EVACUATE = 0x08000000u, // its people are to leave it
    OBJFLAG_IN_PLAY = 0x01000000u,  // a mission object in play from the start
    OBJFLAG_TRAIL_TRIANGLE = 0x00100000u,  // a trail's triangle, no model effects of its own
};

// Cloak state (853).
enum : int32_t {
    CLOAK_OFF = 0,
    CLOAK_ENGAGING = 1,
    CLOAK_ON = 2,
    CLOAK_DISENGAGING = 3,
    CLOAK_ON_LOADED = 4,   // cloaked when a game was loaded
};

// Craft-slot indexes (343) and the slot array.
constexpr int CRAFT_SLOT_COUNT = 67;
constexpr int SLOT_NONE = -1;
constexpr int SLOT_COMMAND_CRAFT = 0;
constexpr int SLOT_FIRST_FIGHTER = 1;
constexpr int SLOT_LAST_FIGHTER = 16;
constexpr int SLOT_FIRST_SHUTTLE = 17;
constexpr int SLOT_LAST_SHUTTLE = 32;
constexpr int SLOT_FIRST_OTHER_CRAFT = 33;
constexpr int SLOT_LAST_OTHER_CRAFT = 48;
constexpr int SLOT_FIRST_FURTHER = 49;
constexpr int SLOT_LAST_FURTHER = 65;
constexpr int SLOT_ON_FOOT = 66;

// Launch state of a craft slot (4640).
enum : uint8_t {
    LAUNCH_ABOARD = 0,
    LAUNCH_IN_WORLD = 1,
    LAUNCH_POD_OUT = 2,
    LAUNCH_DESTROYED = 3,
    LAUNCH_STOLEN_WAITING = 4,
    LAUNCH_STOLEN_FLYING = 5,
};

// Fixed ids (711) of the player's objects.
enum : uint16_t {
    FIXED_ID_COMMAND_CRAFT = 4099,
    FIXED_ID_FIGHTER = 4100,
    FIXED_ID_SHUTTLE = 4101,
    FIXED_ID_OTHER_CRAFT = 4102,
};

constexpr int CREW_SET_SIZE = 64;
constexpr uint8_t CREW_SET_EMPTY = 255;
constexpr int PROBE_SLOTS = 10;
constexpr int DEPLOYED_UNITS = 16;
constexpr int WORK_BINS = 5;
constexpr int TYRE_RECORDS = 8;
constexpr int TURRET_MOUNTS = 12;   // three weapon kinds of four
constexpr int COMMAND_CRAFT_TARGET_ENTRIES = 9;

// One hardpoint-turned turret of an object's model (195-byte image).
struct turret_mount {
    ModelInstance* turret_node = nullptr;  //   0 turns about Y (yaw)
    ModelInstance* weapon_node = nullptr;  //   4 tilts about X (pitch)
    Vector4 barrel_offsets[8];             //   8 20 bytes each in the image
    int32_t barrel_count = 0;              // 168
    float yaw = 0.0f;                      // 172 degrees, -180..180
    float pitch = 0.0f;                    // 176 degrees
    float min_pitch = 0.0f;                // 180
    float max_pitch = 45.0f;               // 184
    uint8_t present = 0;                   // 188 1 once set up
    uint8_t fixed_fire = 0;                // 189
    uint8_t calibrated = 0;                // 190
    int32_t tag_type = 0;                  // 191 muzzle tag type: 8, 6 or 3
};

// A tyre of a wheeled vehicle (61-byte image).
struct tyre_record {
    vec3d a;                        //  0
    vec3d b;                        // 24
    int32_t rotation = 0;           // 48
    float turn_factor = 0.0f;       // 52 turn per unit travelled
    ModelInstance* node = nullptr;  // 56
    uint8_t present = 0;            // 60
};

// A missile stock entry, also the weapon availability entry of a player craft.
struct missile_stock_entry {
    int16_t count;       // available flag or count
    int16_t def_index;   // object_def index
};

// One work-point bin of a craft slot (20-byte image).
struct work_bin {
    int32_t demand = 0;
    int32_t grant = 0;
    int32_t spare = 0;
    int32_t weight = 0;
    int32_t period = 0;   // ms; 0 = the demand is taken whole in one frame
};

// One target designation of a craft slot (18 bytes, heap array at 4760).
struct target_entry {
    int16_t screen_x = 0;        //  0 the seeker's screen point (pixels)
    int16_t screen_y = 0;        //  2
    int8_t value = 0;            //  4 lock state, TARGET_LOCK_*
    int32_t search_alpha = 0;    //  5 the seeker's search angles: the low
    int32_t search_beta = 0;     //  9 16 bits are a binary angle
    uint8_t selector = 255;      // 13 weapon slot, 255 = empty
    dynamic* object = nullptr;   // 14 designated object
};
// Lock states of a target designation.
constexpr int8_t TARGET_LOCK_SEARCHING = 0, TARGET_LOCK_TRACKING = 1, TARGET_LOCK_LOCKED = 2,
                 TARGET_LOCK_JAMMED = 3;

// One entry of an object's attachment list.
struct attach_node {
    attach_node* next = nullptr;
    dynamic* object = nullptr;
    vec3d offset;                // in the carrier's axes
};

struct object_header {
    object_header* next = nullptr;          //   0 next record of the holding list
    uint32_t flags = 0;                     //   4 OBJFLAG_*
    vec3d position;                         //   8
    float radius = 0.0f;                    //  32
    int32_t value_36 = 0;                   //  36
    int32_t value_40 = 0;                   //  40
    uint8_t raw_44[6] = {};                 //  44
    model_group* group = nullptr;           //  50
    xform3d orientation;                    //  54 (rotated flag at 114)
    uint16_t def_index = 0;                 // 115
    uint8_t presence = 0;                   // 117 PRESENCE_*
    uint8_t value_118 = 0;                  // 118
    region* region_ptr = nullptr;           // 119
    uint8_t race = 0;                       // 123 0-14
    uint8_t caste = 0;                      // 124 0-19
    uint8_t dead = 0;                       // 125
    uint8_t phase = 0;                      // 126 radar echo: 0 none, 1 fresh, aged towards 255
    surface_object_record* surface = nullptr;  // 127
    ModelInstance* model = nullptr;         // 131
    vec3d bounds_min;                       // 135 game axes
    vec3d bounds_max;                       // 159
    int32_t value_183 = 0;                  // 183
    int32_t value_187 = 0;                  // 187
    uint8_t bounds_state = 0;               // 191 0 not computed, 2 ready
    uint8_t model_optimised = 0;            // 192
    uint8_t value_193 = 0;                  // 193
    uint8_t value_194 = 0;                  // 194
    // Marks of one frame kept apart from the radar echo, which ages on a
    // surface every frame: 0x04 a missile locked on, 0x08 aims at the
    // player (both cleared by the region update), 0x20 hidden from the
    // sensors. Not part of the record image.
    uint8_t frame_marks = 0;
    // The record's place in the contact index over its region's list, as
    // the index last took the list (the index checks it before use). Not
    // part of the record image.
    uint32_t contact_place = ~uint32_t{0};
};

struct shot : object_header {
    dynamic* owner = nullptr;               // 195 launcher or carrier
    vec3d velocity;                         // 199 m/s
    object_def* weapon_def = nullptr;       // 223
    float speed = 0.0f;                     // 227
    float top_speed = 0.0f;                 // 231
    int32_t life_ms = 0;                    // 235 negative: dead, for the purge
    int16_t energy = 0;                     // 239
    uint8_t raw_241[2] = {};                // 241
    dynamic* last_collided = nullptr;       // 243
    int32_t owner_guard_ms = 0;             // 247
    vec3d motion_work;                      // 251
    float value_275 = 0.0f;                 // 275
    vec3d prev_position;                    // 279 start of the swept segment
    vec3d snapshot;                         // 303
    float value_327 = 0.0f;                 // 327
    float value_331 = 0.0f;                 // 331
    float value_335 = 0.0f;                 // 335
    ParticleEffect* trail = nullptr;        // 339 trail effect, in the effect list
};

struct dynamic : shot {
    int16_t slot_index = 0;                 // 343 craft slot, -1 world object
    int16_t crew_index = 0;                 // 345
    uint8_t order = 0;                      // 347
    uint8_t tactical = 0;                   // 348
    uint8_t manoeuvre = 0;                  // 349
    uint8_t jink_count = 0;                 // 350
    int32_t jink_timer = 0;                 // 351
    int32_t damage_timer = 0;               // 355 damage and capture timer
    int32_t sos_timer = 0;                  // 359
    dynamic* target = nullptr;              // 363
    dynamic* wing_leader = nullptr;         // 367
    dynamic* escorted = nullptr;            // 371
    dynamic* order_object = nullptr;        // 375
    dynamic** contacts = nullptr;           // 379 capacity in contact_capacity
    dynamic* orbit_body = nullptr;          // 383
    dynamic* next_nav = nullptr;            // 387
    dynamic* matched = nullptr;             // 391
    dynamic* tower = nullptr;               // 395 towing or supporting object
    dynamic* contact_object = nullptr;      // 399
    attach_node* attachments = nullptr;     // 403
    void* ptr_407 = nullptr;                // 407
    vec3d work_411;                         // 411
    vec3d work_435;                         // 435
    int32_t avoid_retest_ms = 0;            // 459
    int32_t tactical_timer = 0;             // 463
    dynamic* tractor_target = nullptr;      // 467
    dynamic* tractor_holder = nullptr;      // 471
    dynamic* tow_destination = nullptr;     // 475
    int32_t order_param = 0;                // 479 (also i16 479 + i16/byte 481)
    int16_t waypoint_index = 0;             // 483
    int16_t route_param = 0;                // 485
    int32_t reaction_timer = 0;             // 487
    int32_t reaction_timer_set = 0;         // 491
    int32_t hold_timer = 0;                 // 495
    int32_t decal_level = 0;                // 499
    float target_range = 0.0f;              // 503
    float lookahead_clearance = 0.0f;       // 507
    float lookahead_work = 0.0f;            // 511
    float person_steer = 0.0f;              // 515
    float smoothed_yaw = 0.0f;              // 519
    float value_523 = 0.0f;                 // 523
    int32_t radar_index = 0;                // 527
    int32_t spin[3] = {};                   // 531
    int16_t script_nav[3] = {};             // 543
    vec3d ground_move;                      // 549
    vec3d foot_move;                        // 573
    int32_t planet_entry_value = 0;         // 597
    object_def* def = nullptr;              // 601
    object_class* cls = nullptr;            // 605
    int32_t jump_recharge = 0;              // 609
    int32_t gun_recharge = 0;               // 613
    int32_t shields = 0;                    // 617
    int32_t shields_max = 0;                // 621
    int32_t hull = 0;                       // 625
    int32_t hull_max = 0;                   // 629
    int16_t* bay_doors = nullptr;           // 633
    int16_t bay_count = 0;                  // 637
    int16_t stock_count = 0;                // 639
    int16_t missile_total = 0;              // 641
    bay_slot* bays = nullptr;               // 643
    missile_tube* tubes = nullptr;          // 647
    missile_stock_entry* stock = nullptr;   // 651
    turret_record* turrets = nullptr;       // 655
    void* cargo = nullptr;                  // 659
    void* inventory = nullptr;              // 663
    gun_record* guns = nullptr;             // 667
    char* pilot_text = nullptr;             // 671
    char* call_sign = nullptr;              // 675
    char* text_679 = nullptr;               // 679
    char* text_683 = nullptr;               // 683
    char* pilot_name = nullptr;             // 687
    void* script = nullptr;                 // 691
    int32_t script_nav_target = 0;          // 695
    int32_t script_value_699 = 0;           // 699
    int32_t script_value_703 = 0;           // 703
    int16_t script_value_707 = 0;           // 707
    uint16_t script_id = 0;                 // 709
    FixedId fixed_id;                       // 711
    uint16_t launcher_script_id = 0;        // 713
    int16_t condition = 0;                  // 715
    int16_t lowest_condition = 0;           // 717
    int16_t damage_value = 0;               // 719
    int16_t value_721 = 0;                  // 721
    vec3d steering;                         // 723
    vec3d direction;                        // 747
    int32_t dock_position = 0;              // 771
    float value_775 = 0.0f;                 // 775
    void* shockwave = nullptr;              // 779
    int32_t fade_timer = 0;                 // 783
    anomaly_node* anomaly = nullptr;        // 787
    vec3d hold_point;                       // 791
    vec3d home_point;                       // 815
    int16_t value_839 = 0;                  // 839
    void* nav_route = nullptr;              // 841
    region* last_space_region = nullptr;    // 845
    int32_t ident_progress = 0;             // 849
    int32_t cloak_state = 0;                // 853
    int32_t electrify_timer = 0;            // 857
    int32_t cloak_report_timer = 0;         // 861
    int32_t takeoff_timer = 0;              // 865
    int32_t listing_timer = 0;              // 869
    int32_t sinking_timer = 0;              // 873
    int32_t designation_timer = 0;          // 877
    int32_t update_timer = 0;               // 881
    uint8_t response_counter = 0;           // 885
    uint8_t contact_flag = 0;               // 886
    int16_t route_next_region = 0;          // 887
    uint8_t route_step = 0;                 // 889
    int8_t stance = 0;                      // 890 -1 = the caste's default
    uint8_t effect_flags = 0;               // 891 seven one-bit flags
    uint8_t flag_892 = 0;                   // 892
    uint8_t cargo_entries = 0;              // 893
    int16_t mine_count = 0;                 // 894
    int16_t mine_index = 0;                 // 896
    int16_t site_path_count = 0;            // 898
    int16_t site_path_index = 0;            // 900
    int16_t patrol_count = 0;               // 902
    int16_t patrol_index = 0;               // 904
    int16_t avoid_count = 0;                // 906
    int16_t avoid_index = 0;                // 908
    void* mine_list = nullptr;              // 910
    void* patrol_path = nullptr;            // 914 29-byte entries
    void* avoid_path = nullptr;             // 918
    void* site_path = nullptr;              // 922
    int32_t sweep_interval = 0;             // 926
    animated_sprite* sprites = nullptr;     // 930
    uint8_t damage_flags = 0;               // 934 bit 0: never hostile or friendly
    uint8_t system_control[7] = {};         // 935 see SYSCTL_*
    uint8_t integrity[4] = {};              // 942 percent; 942 propulsion, 944 health
    uint8_t effect_flags_946 = 0;           // 946
    uint8_t pod_count = 0;                  // 947
    uint8_t inherited_flags = 0;            // 948 bits 0 and 1
    int32_t inherited_zone = 0;             // 949
    dynamic* home_station = nullptr;        // 953
    int32_t dock_time = 0;                  // 957 minutes, or minutes x 60,000 ms
    int16_t order_region = 0;               // 961
    relation_node* relations = nullptr;     // 963
    uint8_t object_flags = 0;               // 967 eight one-bit flags
    int32_t last_waypoint_signal = 0;       // 968
    int32_t air_supply = 0;                 // 972 ms
    int32_t person_setup = 0;               // 976
    char* anim_name = nullptr;              // 980
    int32_t value_984 = 0;                  // 984
    uint8_t person_state[12] = {};          // 988
    int32_t person_counters[15] = {};       // 1000
    uint8_t person_flag = 0;                // 1060
    int32_t person_work[9] = {};            // 1061
    FpCharacter* fp_character = nullptr;    // 1097
    uint8_t external_view = 0;              // 1101
    int32_t selected_item = 0;              // 1102
    int32_t asset_kind = 0;                 // 1106 1 shuttle, 2 fighter, 3 other craft
    void* asset_record = nullptr;           // 1110
    void* asset_class = nullptr;            // 1114
    uint8_t contact_capacity = 0;           // 1118
    void* last_trail = nullptr;             // 1119
    int32_t tactical_work[2] = {};          // 1123
    int16_t fp_exit_value = 0;              // 1131
    uint8_t reserved_1133[54] = {};         // 1133
    tyre_record tyres[TYRE_RECORDS];        // 1187
    int32_t gun_seat[2] = {};               // 1675
    uint8_t fp_weapon[2] = {};              // 1683
    vec3d gun_point;                        // 1685
    uint8_t turret_table_built = 0;         // 1709
    turret_mount turret_mounts[TURRET_MOUNTS];  // 1710
    // The SOS byte the scripts' emit-sos action sets (bit 0: emitting).
    uint8_t sos_signal = 0;
    // The halt byte the scripts' halt action sets.
    uint8_t script_halt = 0;

    // A copy shares the heap blocks and the model instance of the original;
    // the destructor deletes the model instance, so of two copies only one
    // may keep it when both are destroyed.
    dynamic();
    ~dynamic();
    dynamic(const dynamic&) = default;
    dynamic& operator=(const dynamic&) = default;
};

// System control bytes (935-941), as indexes into dynamic::system_control.
enum {
    SYSCTL_TACTICAL = 0,
    SYSCTL_WEAPONS = 1,
    SYSCTL_LAUNCHING = 2,
    SYSCTL_CLOAK = 3,
    SYSCTL_DAMAGE = 4,
    SYSCTL_EXCLUDED = 5,      // 940: out of hostility tests and turret fire
    SYSCTL_PLAYER_ORDERS = 6,
};

struct craft_slot : dynamic {
    vec3d turn_filtered;                    // 4050 roll, pitch, yaw
    int32_t turn_filtered_extra[3] = {};    // 4074
    vec3d turn_applied;                     // 4086
    float turn_input[3] = {};               // 4110 pitch, yaw, roll
    uint8_t raw_4122[30] = {};              // 4122
    vec3d planet_entry;                     // 4152
    vec3d planet_position;                  // 4176
    vec3d climb_exit;                       // 4200
    int16_t stick_input[3] = {};            // 4224 pitch, roll, yaw: -500..500
    int32_t career_end_minute = 0;          // 4230
    int32_t value_4234 = 0;                 // 4234
    region_site* planet_site = nullptr;     // 4238
    uint8_t cockpit_mode[2] = {};           // 4242
    uint8_t value_4244 = 0;                 // 4244
    uint8_t right_display = 0;              // 4245
    uint8_t left_display = 0;               // 4246
    uint8_t right_display_copy = 0;         // 4247
    uint8_t display_key = 0;                // 4248 1 left, 2 right
    uint8_t display_stepped = 0;            // 4249
    uint8_t radar_mode = 0;                 // 4250
    uint8_t display_toggles[3] = {};        // 4251
    uint32_t radar_filter = 0;              // 4254
    uint8_t gun_level = 0;                  // 4258
    uint8_t second_level = 0;               // 4259
    uint8_t right_counters[2][8] = {};      // 4260, 4268
    uint8_t left_counters[2][4] = {};       // 4276, 4280
    dynamic* selected_target = nullptr;     // 4284
    dynamic* designated_target = nullptr;   // 4288
    probe_slot probes[PROBE_SLOTS];         // 4292
    dynamic* deployed[DEPLOYED_UNITS] = {}; // 4572
    int32_t throttle = 0;                   // 4636
    uint8_t launch_state = 0;               // 4640 LAUNCH_*
    uint8_t display_toggle_4641 = 0;        // 4641
    int16_t value_4642 = 0;                 // 4642
    uint8_t weapons_armed = 0;              // 4644
    uint8_t orbit_state = 0;                // 4645
    uint8_t value_4646 = 0;                 // 4646
    uint8_t engines_running = 0;            // 4647
    uint8_t reactor_running = 0;            // 4648
    uint8_t sensor_mode = 0;                // 4649
    uint8_t value_4650 = 0;                 // 4650 the launcher-grid flag (craft_slot_launcher_grid)
    uint8_t value_4651 = 0;                 // 4651
    uint8_t planetfall_step = 0;            // 4652
    uint8_t target_lock = 0;                // 4653
    uint8_t autopilot = 0;                  // 4654
    uint8_t kind_flags[6] = {};             // 4655 see KIND_FLAG_*
    uint8_t value_4661 = 0;                 // 4661
    uint8_t lift_mode = 0;                  // 4662
    uint8_t forward_thrust = 0;             // 4663
    uint8_t reverse_thrust = 0;             // 4664
    int8_t frame_bytes[5] = {};             // 4665; [2] = altitude hold, -1 off
    uint8_t main_loop_result = 0;           // 4670
    uint8_t intruder_race = 0;              // 4671
    int32_t liftoff_values[2] = {};         // 4672
    vec3d eye_offset;                       // 4680
    int32_t work_points = 0;                // 4704
    int32_t solar_value = 0;                // 4708
    int32_t shield_charge = 0;              // 4712
    int32_t main_gun_charge = 0;            // 4716
    uint8_t raw_4720[12] = {};              // 4720
    int32_t fuel = 0;                       // 4732
    int32_t shield_reserve = 0;             // 4736
    int16_t consumption_divisor[2] = {};    // 4740
    int16_t shield_setting = 0;             // 4744
    int16_t reported_health[2] = {};        // 4746 pilot, co-pilot
    uint8_t special_aim_mode = 0;           // 4750
    uint8_t value_4751 = 0;                 // 4751
    int32_t cloak_supply = 0;               // 4752
    int32_t deck_hold_timer = 0;            // 4756
    target_entry* target_entries = nullptr; // 4760
    uint8_t cockpit_jitter[15] = {};        // 4764 three 5-byte cockpit jitter arrays
    work_bin work_bins[WORK_BINS];          // 4779
    xform3d special_orientation;            // 4879 (rotated flag at 4939)
    uint8_t crew[CREW_SET_SIZE] = {};       // 4940
    uint32_t cloak_exposure = 0;            // 5004
    uint8_t flags_5008 = 0;                 // 5008 bit 7: on air supply
    int32_t value_5009 = 0;                 // 5009
    int32_t value_5013 = 0;                 // 5013
    int32_t throttle_axis = 0;              // 5017
    int32_t control_countdown = 0;          // 5021
    uint8_t value_5025 = 0;                 // 5025
    dynamic* tdu_aimed = nullptr;           // 5026 the person's TDU: the object under the aim
    int32_t tdu_acquire_ms = 0;             // 5030 its acquisition countdown
    uint8_t raw_5034[86] = {};              // 5034
    int32_t last_damaged_system = -1;       // 5120 the system the last hit damaged, -1 none
    int32_t damage_highlight_ms = 0;        // 5124 how long its system icon still draws attention

    craft_slot();
};

// Kind flags (4655-4660), as indexes into craft_slot::kind_flags.
enum {
    KIND_FLAG_COMMAND_CRAFT = 0,
    KIND_FLAG_FIGHTER = 1,
    KIND_FLAG_SHUTTLE = 2,
    KIND_FLAG_OTHER_CRAFT = 3,
    KIND_FLAG_FURTHER = 4,
    KIND_FLAG_ON_FOOT = 5,
};

// The 67 craft slots; slot i is record i.
extern craft_slot craft_slots[CRAFT_SLOT_COUNT];

// Constructs a header: position zeroed, radius 1.0, orientation reset, both
// bounds corners zeroed, byte 192, model group, region, surface record and
// model instance cleared.
object_header* object_header_init(object_header* h);

// Sets a header up for the world (also the terrain engine's scene objects).
// With make_model set the model instance is made at once.
void object_header_setup(object_header* h, region* r, int def_index, model_group* group,
                         int race, int caste, int make_model);

// object_header_init, then the four motion vectors zeroed.
shot* shot_init(shot* s);
// Deletes the model instance; nothing else is owned.
void shot_release(shot* s);

// Zeroes the offset of the node.
attach_node* attach_node_init(attach_node* node);

// Empties one target designation (selector 255, object null, value 0) and
// invalidates the radar's selected contact.
target_entry* target_slot_clear(target_entry* entry);

// Gives every craft-slot field beyond the dynamic its reset value, and the
// craft-slot fields of the dynamic part.
void craft_slot_reset(craft_slot* slot);

// The craft slot an object is, or null when it is not one of the 67.
craft_slot* craft_slot_of(dynamic* obj);

// True for the player's command craft (craft-slot index 0).
inline bool dynamic_is_command_craft(const dynamic* d)
{
    return d->slot_index == SLOT_COMMAND_CRAFT;
}

// --- the move log -----------------------------------------------------------
// While a log is open (the region update holds one over its frame), the code
// that changes an object's position, radius, model group, target, race or
// caste says so with object_moved, so
// that an index over a region's list takes again only the records that
// moved instead of comparing every one before each use. Outside an open log
// nothing is kept, and such an index compares every record; so writes made
// between frames need not be told.

// Opens the log (logs nest; the outermost one starts it empty).
void object_move_log_open();
void object_move_log_close();

struct object_move_log_scope {
    object_move_log_scope() { object_move_log_open(); }
    ~object_move_log_scope() { object_move_log_close(); }
    object_move_log_scope(const object_move_log_scope&) = delete;
    object_move_log_scope& operator=(const object_move_log_scope&) = delete;
};

// h's position, radius, group, target, race or caste was just changed (or
// h's contents copied over).
void object_moved(object_header* h);

// For the log's one reader: true when every record that moved since this
// reader's last call is in `*moved` (a record may appear more than once);
// false when the log cannot say (no log open, or it was opened anew or ran
// over since then): every record must be compared. `*token` is the reader's
// own (start it at 0). The log is emptied either way.
bool object_moves_take(uint32_t* token, std::vector<object_header*>* moved);
