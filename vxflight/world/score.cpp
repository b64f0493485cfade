/*
 * Turns kills, captures and station takings into changes to the score, credits and medal counts
 * held in papi. The kill, capture and station entry points do nothing unless both papi and
 * player_object are set. A kill is tried against the caste 9 penalty, then the player's own kills,
 * then losses in the command craft's zone, and the first rule that applies ends the matter. A
 * capture picks one column of its table, while a station pays a fixed score plus bonuses that
 * depend on a running count. Score changes all pass through add_score, which keeps them in range.
 */
#include "vxflight/world/score.h"

#include <cstdint>

#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// Advanced only for a station that passes the test in award_station_score, where it selects the
// bonus; changing it shifts which station earns the next one.
int32_t stations_taken = 0;

// Penalties are stored negative, so callers add every column alike. A kind with no row, such as
// 16, is worth 0.
const kill_score_row kill_score_table[KILL_SCORE_ROWS] = {
    {3, 125, 125, -1000, -250},   {5, 100, 100, -500, -200},    {7, 50, 50, -500, -100},
    {8, 50, 50, -500, -100},      {9, 75, 75, -500, -150},      {10, 15, 15, -50, -30},
    {11, 500, 500, -2500, -850},  {12, 5, 5, -100, -10},        {13, 100, 100, -1500, -200},
    {14, 150, 150, -500, -300},   {15, 150, 150, -350, -300},   {17, 250, 250, -1000, -500},
    {18, 125, 150, -500, -250},   {19, 50, 50, -150, -100},     {21, 100, 100, -500, -200},
    {22, 50, 50, -75, -100},      {23, 350, 500, -500, -700},   {24, 1500, 2000, -2500, -3000},
    {25, 3500, 5500, -7500, -7000}, {26, 5500, 7500, -8500, -8500}, {28, 25, 25, -100, -50},
    {32, 500, 500, -2500, -500},  {33, 25, 25, -25, -25},       {34, 75, 75, -500, -75},
    {35, 150, 150, -500, -150},   {36, 100, 100, -500, -100},   {37, 50, 50, -500, -50},
};

// The four positions of each list are the cases 0 to 3 chosen in award_capture_score, so their
// order must match it.
const capture_score_row capture_score_table[CAPTURE_SCORE_ROWS] = {
    {21, {250, 300, 200, 500}, {2500, 5000, 2500, 3500}},
    {22, {150, 250, 100, 250}, {1000, 500, 250, 500}},
    {23, {500, 750, 500, 750}, {15000, 12500, 7500, 15000}},
    {24, {1500, 2000, 1000, 1000}, {50000, 75000, 25000, 50000}},
};

namespace {

// The kill table columns.
enum Column { HOSTILE, RACE10, FRIENDLY_BY_PLAYER, FRIENDLY_IN_ZONE };

const kill_score_row* kill_row(int kind)
{
    for (const kill_score_row& r : kill_score_table)
        if (r.kind == kind) return &r;
    return nullptr;
}

int32_t kill_value(int kind, Column c)
{
    const kill_score_row* r = kill_row(kind);
    if (!r) return 0;
    switch (c) {
    case HOSTILE: return r->hostile;
    case RACE10: return r->race10;
    case FRIENDLY_BY_PLAYER: return r->friendly_by_player;
    default: return r->friendly_in_zone;
    }
}

int kind_of(const dynamic* o)
{
    // An object without a definition gets -1, which matches no table row.
    return o->def ? o->def->kind : -1;
}

int region_number(const dynamic* o)
{
    return o->region_ptr ? o->region_ptr->index : -1;
}

// The score moves by the amount, held within 32 bits.
void add_score(int64_t amount)
{
    // The sum is taken in 64 bits so that it cannot wrap: 2147483000 plus 5500 is stored as
    // 2147483647.
    int64_t s = int64_t(papi->score) + amount;
    if (s > INT32_MAX) s = INT32_MAX;
    if (s < INT32_MIN) s = INT32_MIN;
    papi->score = int32_t(s);
}

bool caste_0_4_or_7(int caste)
{
    return caste == 0 || caste == 4 || caste == 7;
}

// Castes 0 and 7 against each other.
bool castes_0_and_7(int a, int b)
{
    return (a == 7 && b == 0) || (a == 0 && b == 7);
}

// The player's kill: the object was destroyed by a craft or person of the
// player's. True when it was scored.
bool player_kill(const dynamic* obj, const dynamic* c, const dynamic* command)
{
    const int kind = kind_of(obj);
    // Tested first, so a race 10 object of kind 25 pays 5500 even if it is also hostile, which
    // would pay 3500.
    if (caste_0_4_or_7(c->caste) && obj->race == 10) {
        add_score(kill_value(kind, RACE10));
        return true;
    }
    if (castes_0_and_7(obj->caste, c->caste)) {
        add_score(kill_value(kind, HOSTILE));
        return true;
    }
    if (alliance_is_hostile(obj, command, false)) {
        add_score(kill_value(kind, HOSTILE));
        return true;
    }
    if (alliance_is_friendly(obj, command)) {
        // Returning true here also keeps the caller from adding the zone penalty: kind 11 costs
        // 2500, not 2500 and 850.
        add_score(kill_value(kind, FRIENDLY_BY_PLAYER));
        return true;
    }
    return false;
}

void add_award(int award, bool counts)
{
    if (counts) ++papi->medals[award];
}

}  // namespace

bool region_in_zone(int number, const dynamic* command_craft)
{
    if (!command_craft) return false;
    // The list holds mine_count region numbers; a null list matches nothing.
    const auto* list = static_cast<const int16_t*>(command_craft->mine_list);
    for (int i = 0; list && i < command_craft->mine_count; ++i)
        if (list[i] == number) return true;
    return false;
}

void award_kill_score(dynamic* obj, dynamic* killer)
{
    const dynamic* c = player_object;
    if (!obj || !papi || !c) return;
    const dynamic* command = &craft_slots[SLOT_COMMAND_CRAFT];
    const bool in_zone = region_in_zone(region_number(obj), command);
    // Applies whoever the killer was, even null, and returns so that the penalty is charged once.
    if (obj->caste == 9 && (c->caste == 0 || c->caste == 5) && (obj->region_ptr == c->region_ptr || in_zone)) {
        add_score(-SCORE_CASTE9_PENALTY);
        return;
    }
    // An unscored kill falls through to the zone rule below.
    if (killer && (killer->slot_index >= 0 || killer->crew_index >= 0) && player_kill(obj, c, command)) return;
    if (c->caste != 0 || !in_zone) return;
    if (obj->caste == 9)
        add_score(-SCORE_CASTE9_PENALTY);
    else if (alliance_is_friendly(obj, command))
        add_score(kill_value(kind_of(obj), FRIENDLY_IN_ZONE));
}

void award_capture_score(dynamic* obj)
{
    const dynamic* c = player_object;
    if (!obj || !papi || !c) return;
    const capture_score_row* row = nullptr;
    for (const capture_score_row& r : capture_score_table)
        if (r.kind == kind_of(obj)) row = &r;
    if (!row) return;
    int which;
    // The first match wins: a hostile kind 24 at condition 10 takes case 2, 25000 credits, not the
    // 50000 of case 3.
    if (caste_0_4_or_7(c->caste) && obj->race == 10)
        which = 0;
    else if (castes_0_and_7(c->caste, obj->caste))
        which = 1;
    else if (alliance_is_hostile(obj, &craft_slots[SLOT_COMMAND_CRAFT], false))
        which = 2;
    else if (obj->lowest_condition <= 15)
        which = 3;
    else
        return;
    add_score(row->score[which]);
    papi->money += uint64_t(row->credits[which]);
}

void award_station_score(dynamic* station)
{
    const dynamic* c = player_object;
    if (!station || !papi || !c || kind_of(station) != OBJKIND_STATION) return;
    // Governs medals only; the score is paid either way.
    const bool awards = caste_0_4_or_7(c->caste) || c->caste >= 19;
    const bool raider_pair = (station->caste == 7 && c->caste == 0 && c->race == 1) ||
                             (station->caste == 0 && station->race == 1 && c->caste == 7);
    // Outside the raider pair, the relation code must be nonzero in both directions.
    if (!raider_pair && !(alliance_relation_code(station->race, station->caste, c->race, c->caste) &&
                          alliance_relation_code(c->race, c->caste, station->race, station->caste)))
        return;
    add_score(SCORE_STATION);
    add_award(6, awards);
    // The switch sees the count before this station, so case 2 is the third one taken and case 9
    // the tenth. Later stations earn only SCORE_STATION and medal 6.
    switch (stations_taken++) {
    case 2:
        add_score(10000);
        add_award(5, awards);
        break;
    case 5:
        add_score(20000);
        add_award(3, awards);
        break;
    case 8:
        add_score(30000);
        add_award(1, awards);
        break;
    case 9:
        add_score(50000);
        add_award(0, awards && papi->career == 0);
        break;
    default:
        break;
    }
}
