#pragma once
// Stand-ins for the craft AI's tests: a generator that counts its draws
// (passing them on to the game's generator) and a pilot-report recorder.
// The tests read pilot reports (craft slot and text) from the recorder.

#include <string>
#include <vector>

#include "host/win/crand.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/people/people.h"

namespace dyn_ai_test {

inline int draws = 0;
inline std::vector<std::string> said;

inline int counting_rand()
{
    ++draws;
    return crt_rand();
}

inline int recording_pilot_say(int slot, const char* text)
{
    said.push_back(std::to_string(slot) + " " + text);
    return 1;
}

// Installs both for one test; the destructor puts the game's back.
struct StandIns {
    StandIns()
    {
        draws = 0;
        said.clear();
        dyn_ai_rand = counting_rand;
        dyn_ai_pilot_say = recording_pilot_say;
        for (int i = SLOT_FIRST_FIGHTER; i <= SLOT_LAST_FIGHTER; ++i)
            craft_slots[i].slot_index = static_cast<int16_t>(i);
    }
    ~StandIns()
    {
        dyn_ai_rand = crt_rand;
        dyn_ai_pilot_say = craft_report;
        for (int i = SLOT_FIRST_FIGHTER; i <= SLOT_LAST_FIGHTER; ++i) {
            craft_slots[i].launch_state = LAUNCH_ABOARD;
            craft_slots[i].target = nullptr;
            craft_slots[i].next_nav = nullptr;
        }
    }
};

}  // namespace dyn_ai_test
