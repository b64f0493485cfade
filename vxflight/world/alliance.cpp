/*
 * Decides whether one object treats another as hostile or friendly, and draws races and castes by
 * code. alliance_init fills four writable tables from the constants here and must run before the
 * queries. A query on two objects weighs holds, exclusions and the asker's own relation list, then
 * the caste code, and reads the race table only when that code is 1. alliance_link adds entries to
 * the relation lists and relation_list_free releases them.
 */
#include "vxflight/world/alliance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/win/crand.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

// All four tables are zero until alliance_init runs, and a zero race relation lies below
// RELATION_HOSTILE, so every pair of valid races would count as hostile.
uint8_t race_relation_table[RACE_COUNT][RACE_COUNT];
uint8_t caste_relation_table[CASTE_COUNT][CASTE_COUNT];
uint8_t caste_stance_table[CASTE_COUNT];
int8_t kind_engage_table[KIND_COUNT][KIND_COUNT];

namespace {

// Rows hold the opinion, columns are the race it is about, and the two directions may differ: race
// 9 is at 166 towards race 5, race 5 at 100 towards race 9.
const uint8_t base_race_relations[RACE_COUNT][RACE_COUNT] = {
    {200, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {100, 200, 166, 166, 33, 100, 100, 100, 33, 100, 0, 100, 100, 100, 100},
    {100, 166, 200, 33, 100, 100, 100, 100, 100, 100, 33, 166, 166, 100, 100},
    {100, 166, 33, 200, 33, 100, 100, 166, 100, 100, 100, 100, 100, 100, 100},
    {100, 33, 100, 100, 200, 166, 100, 33, 100, 100, 100, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 200, 166, 100, 33, 100, 33, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 166, 200, 100, 33, 100, 33, 100, 100, 100, 100},
    {100, 100, 100, 166, 33, 100, 100, 200, 100, 100, 100, 100, 100, 100, 100},
    {100, 33, 100, 100, 100, 33, 33, 100, 200, 100, 166, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 166, 166, 100, 33, 200, 33, 100, 100, 100, 100},
    {100, 0, 100, 100, 100, 33, 33, 100, 166, 33, 200, 33, 33, 100, 100},
    {100, 100, 166, 100, 100, 100, 100, 100, 33, 100, 33, 200, 166, 100, 100},
    {100, 100, 166, 100, 100, 100, 100, 100, 33, 100, 33, 166, 200, 100, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 200, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 200},
};

// Also read as row towards column. Code 1 hands the decision to the races, as when caste 0 meets
// caste 0.
const uint8_t base_caste_codes[CASTE_COUNT][CASTE_COUNT] = {
    {1, 0, 0, 0, 0, 0, 5, 5, 5, 0, 0, 0, 0, 4, 5, 0, 0, 0, 0, 0},
    {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 4, 4, 4, 0, 2, 5, 5, 0, 4, 0, 4, 4, 4, 10, 4, 4, 4, 4, 0},
    {5, 6, 6, 6, 5, 9, 2, 5, 2, 7, 1, 6, 6, 6, 2, 7, 7, 6, 6, 0},
    {5, 1, 1, 1, 5, 9, 5, 2, 1, 10, 9, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 9, 9, 0, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 0},
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 3, 0},
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3, 0},
    {8, 6, 6, 6, 8, 8, 2, 0, 2, 0, 1, 6, 6, 6, 2, 0, 0, 6, 6, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
};

const uint8_t base_caste_stances[CASTE_COUNT] = {4, 1, 1, 1, 5, 3, 4, 4, 5, 1,
                                                 4, 1, 2, 1, 2, 3, 1, 1, 1, 1};

// Target kinds each attacker kind may engage; a list ends at -1.
struct engage_row {
    int attacker;
    // Room for 19 targets and the closing -1. The rows of kinds 19 and 22 use all 20 places, so a
    // longer one needs a bigger array: the loop in alliance_init stops only at the -1.
    int targets[20];
};

const engage_row engage_rows[] = {
    {1, {1, 10, 12, 14, 15, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 32, 33, -1}},
    {3, {3, 5, 7, 8, 9, 18, 28, 34, 35, 36, 37, -1}},
    {5, {5, 7, 8, 9, 34, 35, 36, 37, -1}},
    {7, {5, 7, 10, -1}},
    {8, {5, 7, 8, 9, 14, 18, 27, 28, 34, 35, 36, 37, -1}},
    {9, {5, 7, 8, 9, 14, 18, 27, 28, 34, 35, 36, 37, -1}},
    {11, {3, 5, 7, 8, 9, 11, 18, 19, 20, 21, 22, 23, 24, 28, 34, 35, 36, 37, -1}},
    {14, {14, 19, 20, 21, 22, 23, 24, -1}},
    {15, {12, 15, 20, 21, 22, 23, 24, -1}},
    {17, {17, 32, -1}},
    {18, {3, 11, 13, 14, 18, 25, 27, 28, -1}},
    {19, {3, 5, 7, 8, 9, 11, 13, 14, 17, 18, 19, 25, 27, 28, 33, 34, 35, 36, 37, -1}},
    {22, {3, 10, 11, 12, 13, 14, 15, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 33, -1}},
    {23, {3, 10, 12, 13, 14, 15, 18, 21, 22, 23, 24, 25, 26, 27, 28, -1}},
    {24, {3, 13, 14, 21, 23, 24, 25, 26, 27, 28, -1}},
    {25, {3, 5, 7, 8, 9, 18, 19, 20, 21, 22, 23, 24, 25, 28, 34, 35, 36, 37, -1}},
    {26, {10, 12, 21, 22, 23, 24, 26, -1}},
    {28, {3, 11, 14, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, -1}},
    {32, {17, 32, -1}},
    {33, {17, 33, -1}},
    {34, {5, 7, 8, 9, 14, 18, 19, 27, 28, 34, 35, 36, 37, -1}},
    {35, {5, 7, 8, 9, 14, 18, 27, 28, 34, 35, 36, 37, -1}},
    {36, {5, 7, 8, 9, 14, 18, 27, 28, 34, 35, 36, 37, -1}},
    {37, {5, 7, 8, 9, 14, 18, 27, 28, 34, 35, 36, 37, -1}},
};

}  // namespace

// EARTHCOM EAR, INSURGENT INS, MILITARY MIL, EXPLORER EXP, (none) COL,
// SCIENTIST SCI, POLICE POL, RAIDER RAI, ASSASSIN ASS, DIPLOMAT DIP,
// MERCENARY MER, PARAMEDIC PAR, (none) HAC, TRADER TRA, (none) CRI,
// COMMERCIAL COM.
const int32_t caste_values[] = {4, 7, 0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, -1};

namespace {

constexpr int MILITARY_NUMBER = 2;

int caste_number_count()
{
    int n = 0;
    while (caste_values[n] >= 0) ++n;
    return n;
}

// The two lists share no caste, and caste 19 is in neither. Their lengths 11 and 8 are repeated in
// the picks and the matches and must change with them.
const int caste_list_a[11] = {1, 2, 3, 9, 11, 12, 13, 15, 16, 17, 18};
const int caste_list_b[8] = {0, 4, 5, 6, 7, 8, 10, 14};

bool valid_race(int race)
{
    return race >= 0 && race < RACE_COUNT;
}

bool valid_caste(int caste)
{
    return caste >= 0 && caste < CASTE_COUNT;
}

// Relation of race a towards b; out-of-range races (bad data) are neutral.
int relation(int a, int b)
{
    if (!valid_race(a) || !valid_race(b))
        return 100;
    return race_relation_table[a][b];
}

// Relation code of caste a towards caste b; out-of-range castes are neutral.
int caste_relation_code(int a, int b)
{
    if (!valid_caste(a) || !valid_caste(b))
        return 0;
    return caste_relation_table[a][b];
}

bool races_hostile(int a, int b)
{
    // One cold side is enough. In the base table race 9 is at 33 towards race 8 and race 8 at 100
    // towards race 9; 33 is below 66, so the pair is hostile whoever asks.
    return relation(a, b) < RELATION_HOSTILE || relation(b, a) < RELATION_HOSTILE;
}

bool race_allied_with_1(int r)
{
    // With the built table race 1 itself qualifies through the 200 on the diagonal. Races 2 and 3
    // start at 166 and may be drawn down to 142, so they qualify only when at least one direction
    // ends above 165.
    return relation(r, 1) > RELATION_ALLIED || relation(1, r) > RELATION_ALLIED;
}

bool race_neutral_with_1(int r)
{
    auto neutral = [](int v) { return v >= RELATION_HOSTILE && v <= RELATION_ALLIED; };
    return neutral(relation(r, 1)) && neutral(relation(1, r));
}

bool race_hostile_to_1(int r)
{
    return races_hostile(r, 1);
}

bool in_list(const int* list, int n, int value)
{
    for (int i = 0; i < n; ++i)
        if (list[i] == value)
            return true;
    return false;
}

bool caste7_pair(int own_race, int own_caste, int race, int caste)
{
    // Caste 7 against caste 0 of race 1, in either order. Both callers test this before the
    // tables, so no table value can make such a pair friendly.
    return (own_caste == 7 && caste == 0 && race == 1) ||
           (own_caste == 0 && own_race == 1 && caste == 7);
}

bool hostile_code(int code)
{
    return code >= 5 && code <= 10;
}

// The exclusions both tests apply to a full dynamic on the other side.
bool other_excluded(const dynamic* obj, const dynamic* other, bool include_excluded)
{
    if (!(other->flags & OBJFLAG_DYNAMIC))
        return false;
    if (other->system_control[SYSCTL_EXCLUDED] && !dynamic_is_player_unit(obj))
        return true;
    // include_excluded lifts this one test; the control above and the holder and timer below still
    // exclude.
    if (!include_excluded && (other->damage_flags & 1))
        return true;
    if (other->tractor_holder)
        return true;
    return other->hold_timer != 0;
}

relation_node* relation_push(dynamic* owner, dynamic* other, bool hostile)
{
    // Puts the node at the head without looking for an existing one; alliance_link searches first,
    // so that an object keeps one node per other. The memory comes from malloc to match the free
    // in relation_list_free, so every field has to be set here.
    auto* node = static_cast<relation_node*>(std::malloc(sizeof(relation_node)));
    if (!node) {
        alloc_failed("Alliance", __LINE__);
        return nullptr;
    }
    node->next = owner->relations;
    node->other = other;
    node->hostile = hostile ? 1 : 0;
    node->friendly_fire = 0;
    node->damage = 0;
    owner->relations = node;
    return node;
}

void dump_race_table()
{
    FILE* f = std::fopen("zk_alliance.log", "w+b");
    if (!f)
        return;
    std::fprintf(f, "%15s:", "");
    for (int r = 0; r < 14; ++r)
        std::fprintf(f, "%s ", race_code(r));
    for (int r = 0; r < 14; ++r) {
        std::fprintf(f, "\n%15s:", race_name(r));
        for (int c = 0; c < 14; ++c)
            std::fprintf(f, "%03d ", race_relation_table[r][c]);
    }
    std::fprintf(f, "\n");
    std::fclose(f);
}

}  // namespace

// Each call rewrites all four tables and draws new race relations, so a table loaded from a saved
// game has to be put in place after it.
void alliance_init()
{
    info_race_names_load();
    info_caste_names_load();
    info_officer_post_names_load();

    std::memcpy(caste_stance_table, base_caste_stances, sizeof caste_stance_table);

    for (int a = 0; a < RACE_COUNT; ++a)
        for (int b = 0; b < RACE_COUNT; ++b)
            race_relation_table[a][b] = a == b ? 200 : 100;
    std::memcpy(race_relation_table, base_race_relations, sizeof race_relation_table);
    for (int a = 0; a <= 12; ++a) {
        for (int b = 0; b <= 12; ++b) {
            uint8_t& entry = race_relation_table[a][b];
            // Entries at 0 and 200 stay fixed: lowering 0 would wrap round in the byte, and 200
            // marks a race's relation to itself.
            if (entry == 0 || entry == 200)
                continue;
            if (a == 0 || b == 0) {
                entry = 100;
                continue;
            }
            // The first draw gives a step of 0 to 24, the second its sign. So 100 ends in 76..124
            // and stays neutral, 33 ends in 9..57 and stays hostile, and 166 ends in 142..190,
            // which is friendly but allied only above 165. The two directions of a pair are drawn
            // apart and can end up different.
            const int m = crt_rand() % 25;
            entry = static_cast<uint8_t>((crt_rand() & 1) ? entry + m : entry - m);
        }
    }
    if (DebugLog)
        dump_race_table();

    std::memcpy(caste_relation_table, base_caste_codes, sizeof caste_relation_table);

    std::memset(kind_engage_table, 0, sizeof kind_engage_table);
    for (const engage_row& row : engage_rows)
        for (int i = 0; row.targets[i] >= 0; ++i)
            kind_engage_table[row.attacker][row.targets[i]] = 1;
}

relation_node* alliance_find(const dynamic* obj, const dynamic* other)
{
    for (relation_node* n = obj->relations; n; n = n->next)
        if (n->other == other)
            return n;
    return nullptr;
}

void relation_list_free(dynamic* obj)
{
    // Only the object's own nodes go; nodes in other objects' lists that point to it stay.
    relation_node* n = obj->relations;
    while (n) {
        relation_node* next = n->next;
        std::free(n);
        n = next;
    }
    obj->relations = nullptr;
}

bool alliance_caste_race_hostile(const dynamic* obj, int race, int caste)
{
    const int own_race = obj->race;
    const int own_caste = obj->caste;
    if (caste7_pair(own_race, own_caste, race, caste))
        return true;
    int code = caste_relation_code(own_caste, caste);
    if (hostile_code(code))
        return true;
    if (code == 1)
        return races_hostile(own_race, race);
    // Reached when the own code is 0 or 2 to 4. Caste 1 has code 0 for caste 6, but caste 6 has
    // code 6 for caste 1, so caste 1 takes caste 6 as hostile too.
    code = caste_relation_code(caste, own_caste);
    if (hostile_code(code))
        return true;
    if (code == 1)
        return races_hostile(own_race, race);
    return false;
}

bool alliance_is_hostile(const dynamic* obj, const dynamic* other, bool include_excluded)
{
    if (!other || obj->hold_timer != 0)
        return false;
    const relation_node* node = alliance_find(obj, other);
    // A hostile entry wins over the damage flag, the exclusions and the tables below. A
    // non-hostile entry decides nothing, so castes and races may still make the other hostile.
    if (node && node->hostile)
        return true;
    if (obj->damage_flags & 1)
        return false;
    if (other_excluded(obj, other, include_excluded))
        return false;
    return alliance_caste_race_hostile(obj, other->race, other->caste);
}

// Only the object's own view counts here, while the hostile test takes both sides, so the two
// answers are not opposites: caste 11 has code 3 for caste 6 and is friendly, yet caste 6 has code
// 6 for caste 11, so the hostile test is true as well.
bool alliance_caste_race_friendly(const dynamic* obj, int race, int caste)
{
    const int own_race = obj->race;
    const int own_caste = obj->caste;
    if (caste7_pair(own_race, own_caste, race, caste))
        return false;
    const int code = caste_relation_code(own_caste, caste);
    if (code == 1)
        return relation(own_race, race) >= RELATION_FRIENDLY;
    return code >= 2 && code <= 4;
}

bool alliance_is_friendly(const dynamic* obj, const dynamic* other)
{
    if (!other || obj->hold_timer != 0 || (obj->damage_flags & 1))
        return false;
    const relation_node* node = alliance_find(obj, other);
    if (node && node->hostile)
        return false;
    if (other_excluded(obj, other, false))
        return false;
    return alliance_caste_race_friendly(obj, other->race, other->caste);
}

bool alliance_relation_code(int race_a, int caste_b, int race_c, int caste_d)
{
    // Works without objects, so no list, hold or exclusion counts. The caste code is read from b
    // towards d only, the race relation both ways.
    const int code = caste_relation_code(caste_b, caste_d);
    if (hostile_code(code))
        return true;
    return code == 1 && races_hostile(race_a, race_c);
}

int alliance_stance(const dynamic* obj)
{
    if (!obj)
        return 1;
    // A negative stance leaves the choice to the caste's default: caste 4 gives 5. A null object
    // or an unknown caste gives 1.
    if ((obj->flags & OBJFLAG_DYNAMIC) && obj->stance >= 0)
        return obj->stance;
    return valid_caste(obj->caste) ? caste_stance_table[obj->caste] : 1;
}

int alliance_can_engage(int attacker_kind, int target_kind)
{
    if (attacker_kind < 0 || attacker_kind >= KIND_COUNT || target_kind < 0 ||
        target_kind >= KIND_COUNT)
        return 0;
    return kind_engage_table[attacker_kind][target_kind];
}

relation_node* alliance_link(dynamic* obj, dynamic* other, bool hostile)
{
    if (!other || !(other->flags & OBJFLAG_DYNAMIC))
        return nullptr;
    // The reverse entry is made only when missing; an existing one keeps its mark even if this
    // call is hostile.
    if (!alliance_find(other, obj))
        relation_push(other, obj, hostile);
    relation_node* node = alliance_find(obj, other);
    if (node) {
        // The mark is only ever raised: linking again with hostile false leaves an enemy an enemy.
        if (hostile)
            node->hostile = 1;
        return node;
    }
    return relation_push(obj, other, hostile);
}

int caste_value_of(int caste_number)
{
    // The fallback number 2 maps to caste 0, while number 0 maps to caste 4.
    if (caste_number < 0 || caste_number >= caste_number_count()) caste_number = MILITARY_NUMBER;
    return caste_values[caste_number];
}

int caste_number_of(int caste_value)
{
    for (int i = 0; caste_values[i] >= 0; ++i)
        if (caste_values[i] == caste_value) return i;
    return -1;
}

int alliance_pick_race(int code)
{
    // Draws 1 to 12. Races 13 and 14 come out only when the code names them, and race 0 never
    // does, since code 0 means any.
    if (code == RACE_CODE_ANY || code == RACE_CODE_ANY2)
        return crt_rand() % 12 + 1;
    // Codes 0 and 18 are handled above, so whatever is left outside 15..17 is taken as a race
    // number and returned unchecked.
    if (code < RACE_CODE_ALLIED || code > RACE_CODE_HOSTILE)
        return code;
    int candidates[12];
    int count = 0;
    for (int r = 1; r <= 12; ++r) {
        const bool fits = code == RACE_CODE_ALLIED   ? race_allied_with_1(r)
                          : code == RACE_CODE_NEUTRAL ? race_neutral_with_1(r)
                                                      : race_hostile_to_1(r);
        if (fits)
            candidates[count++] = r;
    }
    // A loaded relation table may leave no race of the kind: any race then.
    if (count == 0)
        return crt_rand() % 12 + 1;
    return candidates[crt_rand() % count];
}

int alliance_pick_caste(int code)
{
    switch (code) {
    case CASTE_CODE_LIST_A:
        return caste_list_a[crt_rand() % 11];
    case CASTE_CODE_LIST_B:
        return caste_list_b[crt_rand() % 8];
    case CASTE_CODE_ANY:
        return crt_rand() % 20;
    default:
        return code;
    }
}

void alliance_assign_side(dynamic* obj, int race_code_in, int caste_code_in)
{
    // Caste 4 goes only with race 1. When the caste code can give nothing but
    // 4 and the race code can never give race 1, no draw would end the loop:
    // the pair is then taken as it is.
    const bool caste_fixed = caste_code_in < CASTE_CODE_LIST_A || caste_code_in > CASTE_CODE_ANY;
    const bool race_may_be_1 = race_code_in == 1 || race_code_in == RACE_CODE_ANY ||
                               race_code_in == RACE_CODE_ANY2 || race_code_in == RACE_CODE_ALLIED;
    const bool endless = caste_fixed && caste_code_in == 4 && !race_may_be_1;
    int caste;
    int race;
    // Both are redrawn together until the pair fits. With caste 4 and any race this goes on until
    // race 1 comes, one chance in 12 each time; with list B and race 5, until a caste other than 4
    // comes. Caste 4 with race 5 could never fit, so there the first draw stands.
    do {
        caste = alliance_pick_caste(caste_code_in);
        race = alliance_pick_race(race_code_in);
    } while (!endless && caste == 4 && race != 1);
    obj->caste = static_cast<uint8_t>(caste);
    obj->race = static_cast<uint8_t>(race);
    object_moved(obj);
}

bool alliance_race_matches(const dynamic* obj, int code)
{
    bool (*test)(int) = nullptr;
    switch (code) {
    case RACE_CODE_ANY:
    case RACE_CODE_ANY2:
        return true;
    case RACE_CODE_ALLIED:
        test = race_allied_with_1;
        break;
    case RACE_CODE_NEUTRAL:
        test = race_neutral_with_1;
        break;
    case RACE_CODE_HOSTILE:
        test = race_hostile_to_1;
        break;
    default:
        return obj->race == code;
    }
    for (int r = 1; r <= 12; ++r)
        if (test(r))
            return true;
    return false;
}

bool alliance_caste_matches(const dynamic* obj, int code)
{
    // Caste 19 matches only CASTE_CODE_ANY or its own number, being in neither list.
    switch (code) {
    case CASTE_CODE_LIST_A:
        return in_list(caste_list_a, 11, obj->caste);
    case CASTE_CODE_LIST_B:
        return in_list(caste_list_b, 8, obj->caste);
    case CASTE_CODE_ANY:
        return true;
    default:
        return obj->caste == code;
    }
}
