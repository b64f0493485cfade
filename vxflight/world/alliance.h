#pragma once
// Relations between objects: race-to-race relations, caste-to-caste codes,
// the default stance of each caste and which kinds of object may engage
// which, plus each object's own list of objects it was set against or with.

#include <cstdint>

struct dynamic;

constexpr int RACE_COUNT = 15;
constexpr int CASTE_COUNT = 20;
constexpr int KIND_COUNT = 43;

// Race relation thresholds: above ALLIED allied, from FRIENDLY friendly,
// below HOSTILE hostile.
constexpr int RELATION_ALLIED = 165;
constexpr int RELATION_FRIENDLY = 133;
constexpr int RELATION_HOSTILE = 66;

// Race and caste codes of the picks and tests.
enum {
    RACE_CODE_ANY = 0,
    RACE_CODE_ALLIED = 15,
    RACE_CODE_NEUTRAL = 16,
    RACE_CODE_HOSTILE = 17,
    RACE_CODE_ANY2 = 18,
    CASTE_CODE_LIST_A = 20,
    CASTE_CODE_LIST_B = 21,
    CASTE_CODE_ANY = 22,
};

// [race a][race b]: relation of a towards b (200 on the diagonal). The
// saved game stores the 225 bytes as they stand.
extern uint8_t race_relation_table[RACE_COUNT][RACE_COUNT];
// [caste a][caste b]: 0 neutral, 1 by the races, 2-4 friendly, 5-10 hostile.
extern uint8_t caste_relation_table[CASTE_COUNT][CASTE_COUNT];
extern uint8_t caste_stance_table[CASTE_COUNT];
// [attacker kind][target kind]: 1 may engage.
extern int8_t kind_engage_table[KIND_COUNT][KIND_COUNT];

// One entry of an object's relation list (head at dynamic::relations).
struct relation_node {
    relation_node* next;
    dynamic* other;
    uint8_t hostile;          // non-zero: set against the other
    int32_t friendly_fire;    // friendly-fire score
    int32_t damage;           // damage from the other since the last threat scan
};

// Builds the four tables; the race relations vary at random around their
// base values. With the debug log open the race table goes to
// "zk_alliance.log".
void alliance_init();

bool alliance_is_hostile(const dynamic* obj, const dynamic* other, bool include_excluded);
bool alliance_caste_race_hostile(const dynamic* obj, int race, int caste);
bool alliance_is_friendly(const dynamic* obj, const dynamic* other);
bool alliance_caste_race_friendly(const dynamic* obj, int race, int caste);
bool alliance_relation_code(int race_a, int caste_b, int race_c, int caste_d);
int alliance_stance(const dynamic* obj);
int alliance_can_engage(int attacker_kind, int target_kind);

// Sets obj against (or with) other and makes sure other knows obj; returns
// obj's node for other, null when other is null or not a full dynamic.
relation_node* alliance_link(dynamic* obj, dynamic* other, bool hostile);
// obj's node for other, null when none.
relation_node* alliance_find(const dynamic* obj, const dynamic* other);
// Frees obj's relation list.
void relation_list_free(dynamic* obj);

// The table of caste values: the world's caste of each caste number of the
// player record ("EARTHCOM", "INSURGENT", "MILITARY", ... as the career form
// numbers them), matched by name with the world's castes ("MIL", "EXP",
// "COL", ...); the numbers without a name (4, 12, 14) take the castes no
// name claims. It ends with a negative entry.
extern const int32_t caste_values[];
// The world caste of a player caste number (MILITARY when out of range), and
// the player caste number of a world caste (-1 when none has it).
int caste_value_of(int caste_number);
int caste_number_of(int caste_value);

int alliance_pick_race(int code);
int alliance_pick_caste(int code);
void alliance_assign_side(dynamic* obj, int race_code, int caste_code);
bool alliance_race_matches(const dynamic* obj, int code);
bool alliance_caste_matches(const dynamic* obj, int code);
