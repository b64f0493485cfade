#pragma once
// The crew slots of the player's ship: the member of a slot, its flags,
// assignment and whether it is aboard, the counts of active members by
// kind, the actions the screens and the simulation take on a member, the
// texts shown for it, the guests, prisoners and intruders who come aboard,
// the player record's texts with the rank and pay rules, the escaped
// occupants' craft thefts and the marines' security planning.
//
// A slot is 0-236; any other number (255 included) is no slot: the
// look-ups read it as VACANT and off duty, the actions ignore it.

#include <cstdint>

struct PlayerAssets;
class CrewMember;
class ShipLocation;

constexpr int PAPI_NO_SLOT = 255;
// A place id above this is a place away from the ship (a region).
constexpr int PAPI_PLACE_AWAY = 1000;
constexpr int16_t PAPI_LOC_PLANET = 107, PAPI_LOC_SPACE = 108;
constexpr int PAPI_COMBAT_OFFICER = 5, PAPI_MEDICAL_OFFICER = 6, PAPI_RESEARCH_ENGINEER = 7,
              PAPI_TACTICAL_OFFICER = 8, PAPI_NAVIGATION_OFFICER = 4;
// The player's status word.
constexpr int16_t PAPI_STATUS_ACTIVE = 0, PAPI_STATUS_CMA = 1, PAPI_STATUS_KIA = 2;

// --- look-ups and counts --------------------------------------------------------------
// GetFlags of the slot's member; VACANT (1) for no slot or no member.
int papi_crew_flags(PlayerAssets* p, int slot);
// The slot's assignment code; 0x7FFF for no slot.
int papi_crew_assignment(PlayerAssets* p, int slot);
// Neither VACANT nor DEAD and an occupant of a location reached from the
// bridge through the neighbour links.
bool papi_crew_aboard(PlayerAssets* p, int slot);
// ACTIVE members of a kind: officers 0-8 (the commander included), pilots
// 9-16, system engineers 17-36, flight engineers 37-56, medics 57-76,
// marines 77-116, guests 117-156, prisoners 157-196.
int papi_count_officers(PlayerAssets* p);
int papi_count_pilots(PlayerAssets* p);
int papi_count_system_engineers(PlayerAssets* p);
int papi_count_flight_engineers(PlayerAssets* p);
int papi_count_medics(PlayerAssets* p);
int papi_count_marines(PlayerAssets* p);
int papi_count_guests(PlayerAssets* p);
int papi_count_prisoners(PlayerAssets* p);
// Guests and prisoners aboard and ESCAPED; intruders aboard.
int papi_count_escaped(PlayerAssets* p);
int papi_count_intruders_aboard(PlayerAssets* p);
// The ship location of an id (0-108), null for any other.
ShipLocation* papi_ship_location(PlayerAssets* p, int id);

// --- actions on a slot (nothing for no slot) ---------------------------------------------
// Kills the member (the global object); slot 0 also marks the player
// killed in action.
void papi_kill_crew_slot(int slot);
void papi_heal_crew(PlayerAssets* p, int slot);      // healing pool 25
void papi_cure_crew(PlayerAssets* p, int slot);      // INFECTED cleared
void papi_assign_crew(PlayerAssets* p, int slot, int code);
void papi_unassign_crew(PlayerAssets* p, int slot);  // no assignment (0x7FFF)
uint32_t papi_crew_list_color(PlayerAssets* p, int slot);
// A member with no location joins the location.
void papi_put_crew_at_location(PlayerAssets* p, int slot, int location_id);
// The member leaves its location for another: PLANET and SPACE always take
// it, any other only while it has room. False when refused (or no member
// or location).
bool papi_move_crew_to_location(PlayerAssets* p, CrewMember* member, int location_id);

// --- kills and ratings of the pilots and the commander ------------------------------------
// One more kill for a pilot (9-16) or the commander (0): the player's own
// kills go to the commander's count. Other slots have no count.
void papi_crew_add_kill(int slot);
int papi_crew_kills(int slot);
// A member's rating: which 0 the skill rating; which 1 a pilot's (or the
// commander's) dog fighting, the skill rating of any other member. 0 for
// no member.
int papi_crew_rating(int slot, int which);

// --- texts (each in a shared buffer the next call overwrites) -------------------------------
const char* papi_crew_name(PlayerAssets* p, int slot);
const char* papi_crew_duty_text(PlayerAssets* p, int slot);
// The duty text the member would show holding the code; it reads the
// member and changes nothing.
const char* papi_crew_code_duty_text(PlayerAssets* p, int slot, int code);
// The player record's names: rank by career group (rank 5 or more
// "UNKNOWN"), status (looked-up texts), race, caste, career, game mode;
// "UNKNOWN" outside the tables.
const char* papi_rank_name(const PlayerAssets* p);
const char* papi_status_name(const PlayerAssets* p);
const char* papi_caste_name(const PlayerAssets* p);
const char* papi_career_name(const PlayerAssets* p);
const char* papi_game_mode_name(const PlayerAssets* p);
// The name of medal 0-7 of the player record's counters, "" outside.
const char* papi_medal_name(int medal);
// The hyperspace navigation point ("" when none).
const char* papi_jump_destination(const PlayerAssets* p);
// 25 plus the whole years (Gregorian lengths, the first year number 0)
// since the career start, 10,080 minutes before game minute 0.
int papi_player_age(const PlayerAssets* p);

// --- occupants coming aboard and leaving -------------------------------------------------
// The first VACANT slot of the kind, else the first DEAD one, activated and
// placed: a place above 1000 puts it on the PLANET location AWAY at that
// place id; else into ship location `place`, off duty (an intruder
// ESCAPED). The slot, or 255 when none is free or the place is no location.
int papi_add_guest(PlayerAssets* p, const char* name, int place);
int papi_add_prisoner(PlayerAssets* p, int place);
int papi_add_intruder(PlayerAssets* p, int place);
void papi_remove_guest(PlayerAssets* p, int slot);
void papi_remove_prisoner(PlayerAssets* p, int slot);
void papi_remove_intruder(PlayerAssets* p, int slot);

// --- steps ----------------------------------------------------------------------------------
// The rank from the experience points and the salary of that rank (higher
// in a campaign); castes other than 0, 1, 2 and 6 have rank 0 and no
// salary; a status of 1 changes nothing. The rank.
int papi_update_rank(PlayerAssets* p);
// Every 720th call pays salary / 2 + experience × 5 / 2 (not under CMA,
// with negative experience or a caste without rank).
void papi_pay_step(PlayerAssets* p);
// Escaped occupants steal a shuttle (answer n + 1) or a fighter (n + 6);
// 0 when nothing was stolen.
int papi_boarders_step(PlayerAssets* p);
// The marines' security planning: searchers against escaped occupants and
// intruders, ten fit marines on duty, the combat officer's reports.
void papi_marine_security_step(PlayerAssets* p);
