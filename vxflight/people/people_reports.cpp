// The player's craft report events in the voice of whoever sits in them: a
// fighter's pilot or co-pilot, or the crew member aboard a shuttle, another
// craft or a person slot. A report's text is "number,variants"; one variant
// is drawn, its text looked up and its voice file named after the number,
// the variant letter and the speaker.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dynamic.h"

namespace {

constexpr int REPORT_MS = 500, REPORT_COLOUR = 15;

struct Report {
    int number = 0, variants = 0;
};

// "number,variants"; either 0 (no text, no comma, a zero) means no report.
Report parse_report(const char* text)
{
    Report r;
    if (!text) return r;
    r.number = std::atoi(text);
    if (const char* comma = std::strchr(text, ',')) r.variants = std::atoi(comma + 1);
    if (r.number <= 0 || r.variants <= 0) r = Report{};
    return r;
}

char variant_letter(int variants)
{
    return char('A' + crt_rand() % variants);
}

bool pilot_flying(int slot)
{
    return slot >= 0 && slot < CRAFT_SLOT_COUNT && craft_slots[slot].launch_state == LAUNCH_IN_WORLD;
}

// A pilot code that may speak: a pilot 0-7 (or, for the pilot's seat, the
// commander) who is alive and not gagged.
bool may_speak(int code, bool commander_allowed)
{
    if (!(code >= 0 && code <= 7) && !(commander_allowed && code == PAPI_CREW_COMMANDER)) return false;
    const CrewMember* m = papi_station_occupant(papi, code);
    return m && m->GetHealth() > 0 && !m->IsGagged();
}

// The kind letter of a crew report by the speaker's slot; 0 for none.
char crew_kind_letter(int slot)
{
    struct Band {
        int first, last;
        char letter;
    };
    static const Band bands[] = {{77, 116, 'M'},  {57, 76, 'P'},   {37, 56, 'F'},  {17, 36, 'S'},
                                 {197, 236, 'I'}, {157, 196, 'C'}, {117, 156, 'G'}};
    for (const Band& b : bands)
        if (slot >= b.first && slot <= b.last) return b.letter;
    return 0;
}

// The first of a craft's crew places whose member is in the craft's ship
// location; -1 when none.
int first_aboard(int (*find)(int, int), int craft, int places, int location)
{
    for (int j = 0; j < places; ++j) {
        const int slot = find(craft, j);
        if (slot == PAPI_CREW_NONE) continue;
        const CrewMember* m = papi_crew_slot(papi, slot);
        if (m && m->GetLocationId() == location) return slot;
    }
    return -1;
}

void queue_report(int speaker, const char* text, const char* voice)
{
    const char* voices[] = {voice, nullptr};
    people_say(speaker, text, voice ? voices : nullptr, REPORT_MS, REPORT_COLOUR, 0);
}

} // namespace

int pilot_say(int slot, const char* text)
{
    if (slot < 1 || slot > 16) return 0;
    const int fighter = slot - 1;
    if (!pilot_flying(slot)) return 1;
    const Report report = parse_report(text);
    if (!report.number) return 1;

    const int pilot = papi_pilot_aboard_fighter(papi, fighter);
    const int copilot = papi_copilot_aboard_fighter(papi, fighter);
    const bool pilot_ok = may_speak(pilot, true), copilot_ok = may_speak(copilot, false);
    int speaker;
    if (pilot_ok && copilot_ok) speaker = crt_rand() % 2 ? copilot : pilot;
    else if (pilot_ok) speaker = pilot;
    else if (copilot_ok) speaker = copilot;
    else return 1;

    const char letter = variant_letter(report.variants);
    char key[32];
    std::snprintf(key, sizeof key, "PILOT_MSG%02d%c", report.number, letter);
    const char* line = msg_lookup(key);
    if (speaker == PAPI_CREW_COMMANDER) {
        queue_report(0, line, nullptr);
        return 1;
    }
    char voice[48];
    std::snprintf(voice, sizeof voice, "VXV%02d%c%s.WAV", report.number, letter, pilot_code(speaker));
    queue_report(speaker + 9, line, voice);
    return 1;
}

int craft_slot_crew_speaker(int slot)
{
    if (slot >= 17 && slot <= 32) return first_aboard(papi_find_crew_on_shuttle, slot - 17, 20, slot + 58);
    if (slot >= 33 && slot <= 48) return first_aboard(papi_find_crew_on_other_craft, slot - 33, 4, slot + 58);
    if (slot >= 49 && slot < CRAFT_SLOT_COUNT) {
        const int crew = craft_slots[slot].crew_index;
        return crew >= 0 ? crew : -1;
    }
    return -1;
}

void marine_say(int slot, const char* text)
{
    if (slot < 0 || !pilot_flying(slot)) return;
    const Report report = parse_report(text);
    if (!report.number) return;
    const int speaker = craft_slot_crew_speaker(slot);
    if (speaker < 0) return;
    const char letter = variant_letter(report.variants);
    char key[32];
    std::snprintf(key, sizeof key, "MARINE_MSG%03d%c", report.number, letter);
    char voice[48];
    const char kind = crew_kind_letter(speaker);
    if (kind) std::snprintf(voice, sizeof voice, "VXV%03d%cM%c.WAV", report.number, letter, kind);
    else std::snprintf(voice, sizeof voice, "VXV%03d%cM", report.number, letter);
    queue_report(speaker, msg_lookup(key), voice);
}

int craft_report(int slot, const char* text)
{
    if (pilot_say(slot, text)) return 1;
    marine_say(slot, text);
    return 0;
}
