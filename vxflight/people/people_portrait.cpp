// The crew portrait panel of the HUD's crew page and of the player's status
// on foot: the face, the bars of the member's values and the name line.
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/graphics/bitmap.h"
#include "platform/settings.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"

namespace {

// Draws one crew member's panel: a face, a stack of labelled gauges and a name line.
// people_draw_portrait looks the member up, gathers the gauges into a list of Bar entries and only
// then turns that list into screen rows, so the order of the push_back calls is the order on
// screen. The face file comes from people_portrait_name, which lets the player's setting replace
// the picture of slot 0. Offsets inside the panel are in units of a 640 x 480 screen and are
// scaled to pixels.
constexpr int FLAG_FACE = 1, FLAG_NAME = 2, FLAG_RATING = 4, FLAG_EXPERIENCE = 8, FLAG_STEPPED = 0x10;

int h_units(int n) { return n * screen_width / 640; }
int v_units(int n) { return n * screen_height / 480; }

// 100 x the whole decades of a count up to a ceiling, over the decades of
// the ceiling (counts below 1 count as 1).
int decade_level(int count, int ceiling, int decades)
{
    // The clamp keeps log10 away from 0 and negative counts, and the 1e-9 keeps an exact power of
    // ten from rounding down a decade. With ceiling 10000 and 4 decades, 250 has 2 whole decades
    // and gives 50; 9 gives 0.
    const int n = std::clamp(count, 1, ceiling);
    return 100 * int(std::floor(std::log10(double(n)) + 1e-9)) / decades;
}

struct Bar {
    const char* label;
    int level;
    // An own copy, because people_draw_portrait formats every number into one reused buffer.
    std::string text;   // empty: the gauge's own number
};

}  // namespace

const char* settings_player_portrait()
{
    const char* own = game_settings().portrait_name;
    return own && *own ? own : nullptr;
}

const char* people_portrait_name(int slot)
{
    // Slot 0 is settled before the range checks: the player's own picture first, then one by sex,
    // with MCMDR.BMP also used while papi is null.
    if (slot == 0) {
        if (const char* own = settings_player_portrait()) return own;
        return papi && papi->sex == 1 ? "FCMDR.BMP" : "MCMDR.BMP";
    }
    if (crew_slot_is_guest(slot) || crew_slot_is_prisoner(slot) || crew_slot_is_intruder(slot)) return nullptr;
    if (slot < 0 || slot > 236) return nullptr;
    return crew_portrait_name(slot);
}

void people_draw_portrait(int slot, int shown, int position, int x, int y, int width, int bar_height, int flags,
                          int colour)
{
    // The early returns also skip people_portrait_drawn, so it is told only of panels that passed
    // these checks.
    if (shown != 1) return;
    CrewMember* member = crew_member(slot);
    if (!member || !member->IsFilled()) return;
    G2dClip saved = g2d_clip;

    if (flags & FLAG_FACE) {
        if (const char* name = people_portrait_name(slot)) {
            const size_t n = std::strlen(name);
            const bool tga = n > 4 && strcasecmp(name + n - 4, ".tga") == 0;
            people_draw_face(bitmap_load(name, tga ? BITMAP_TYPE_TGA : BITMAP_TYPE_BMP, 8888, 0),
                             position * (width + 98));
        }
    }

    // The bars from the bottom up.
    std::vector<Bar> bars;
    char text[32];
    // The cast gives null for a member that is not a CrewPilot, and the four pilot bars are then
    // left out.
    if (const auto* pilot = crew_slot_is_pilot(slot) ? dynamic_cast<const CrewPilot*>(member) : nullptr) {
        std::snprintf(text, sizeof text, "%d", pilot->kills);
        bars.push_back({"CK", decade_level(pilot->kills, 10000, 4), text});
        std::snprintf(text, sizeof text, "%d", pilot->missions);
        bars.push_back({"CM", decade_level(pilot->missions, 10000, 4), text});
        bars.push_back({"BA", std::min<int>(pilot->bombing, 100), ""});
        bars.push_back({"DF", std::min<int>(pilot->dog_fighting, 100), ""});
    }
    if (slot == 0 && (flags & FLAG_EXPERIENCE) && papi) {
        std::snprintf(text, sizeof text, "%d", papi->experience);
        bars.push_back({"EP", decade_level(papi->experience, 1000000, 6), text});
    }
    if (flags & FLAG_RATING) bars.push_back({"AI", std::clamp(member->SkillRating(), 0, 100), ""});
    // The bar shrinks as fatigue grows, but its text is the fatigue itself: fatigue 30 gives level
    // 70 with the text 30.
    std::snprintf(text, sizeof text, "%d", int(member->fatigue));
    bars.push_back({"FF", 100 - std::clamp(int(member->fatigue), 0, 100), text});
    std::snprintf(text, sizeof text, "%d%%", int(member->health));
    bars.push_back({"LF", std::clamp(int(member->health), 0, 100), text});
    // Hunger at or above CREW_HUNGRY empties the bar.
    const int hunger = std::min(int(member->hunger) * 100 / CREW_HUNGRY, 100);
    bars.push_back({"HF", 100 - hunger, ""});
    dynamic* person = nullptr;
    if (slot == 0 && player_object && dynamic_is_person(player_object)) person = player_object;
    int o2_bar = -1;
    if (person) {
        // At least 1, because the level divides by it. With 95000 left of 190000, left is 95 and
        // full is 190: the text is 01:35 and the level 50.
        const int full = std::max(1, person_air_supply(person) / 1000);
        const int left = std::max(0, person->air_supply / 1000);
        std::snprintf(text, sizeof text, "%02d:%02d", left / 60, left % 60);
        o2_bar = int(bars.size());
        bars.push_back({"O", std::min(100, left * 100 / full), text});
    }

    // The label column beside the face, the bars 20 units to its right.
    const int cell = width + 98;
    const int lx = x + h_units(position * cell + 60);
    const int bx = lx + v_units(20);
    const int v = bar_height * screen_height / 480;
    const int font = v > 11 ? 0 : 2;
    g2d_set_clip(0, 0, screen_width - 1, screen_height - 1);
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // Entry 0 ends at row 98 and each later entry sits one bar height higher.
        const int top = y + v_units(98) - v - int(i) * v;
        g2d_text(b.label, lx, top, 0, font, colour, 1);
        // The 2 is set a third of a bar lower, right after the O, as a subscript.
        if (int(i) == o2_bar) g2d_text("2", lx + g2d_text_width(font, "O"), top + v / 3, 0, font, colour, 1);
        hud_bar_gauge(bx, top + v - 1, bx + h_units(width), top + 1, b.level, b.level, 1,
                      (flags & FLAG_STEPPED) ? 1 : 0, 1, b.text.empty() ? nullptr : b.text.c_str(), 1);
    }

    if (flags & FLAG_NAME) {
        char name[96];
        if (slot == 0) {
            std::snprintf(name, sizeof name, "%s %s", info_player_rank_name(),
                          papi ? papi->player_name.c_str() : "");
        } else {
            crew_slot_name(name, sizeof name, slot);
        }
        g2d_text(name, x + h_units(position * cell + 1), y + v_units(99), 0, font, colour, 1);
    }
    // Undoes the full-screen clip set for the bars.
    g2d_clip = saved;
    people_portrait_drawn();
}
