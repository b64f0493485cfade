#pragma once
// The assignments a crew member may take now, as the Tactical crew page
// offers them: a step through the cycle of codes to the next one allowed
// for the member, and the whole list collected from it without touching
// the member.

#include <cstdint>
#include <string>
#include <vector>

// The code after `code` (direction +1 or -1) in the cycle 743..899, 0x7fff
// that the member of the slot may take; the code itself when it is locked
// (the member is out on the craft the code names). Codes below 743 enter
// the cycle at 743.
int next_assignment(int slot, int code, int direction);

struct AssignmentChoice {
    int16_t code;
    std::string text;
};
// Every code the stepping reaches from the member's own, the current one
// included, sorted by code, each with the duty text it would show.
std::vector<AssignmentChoice> assignment_choices(int slot);
// Assigns a chosen code: in EVACUATE the member is also put on temporary duty.
void assignment_take(int slot, int code);
