#pragma once
// The ship's visitors: the guests, prisoners and intruders that mission
// scripts bring aboard, each remembered under the script's identifier with
// the crew slot it occupies, so that the script can take "its" visitor off
// again. The lists travel in the world save and are emptied at teardown.

#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;

// List kinds.
constexpr int VISITOR_GUESTS = 0, VISITOR_PRISONERS = 1, VISITOR_INTRUDERS = 2, VISITOR_KINDS = 3;

// One visitor, newest first in its list.
struct VisitorNode {
    VisitorNode* next = nullptr;
    int16_t id = 0;
    int16_t crew_slot = 0;
};

// The head of a kind's list, null when empty or for another kind.
const VisitorNode* visitor_list(int kind);

// Brings a visitor aboard at a place (above 1000 a place away from the
// ship): a guest under a name (null or "" for none). A node of that kind
// with the same id goes first. 1 when added; 0 for another kind, a guest
// name some guest slot already carries (letter case ignored), or no free
// slot.
int visitor_add(int kind, int16_t id, int16_t place, const char* name);
// Takes off the first visitor of the kind, from the newest, whose id or
// crew slot (-1: none) matches; its slot is vacated. 1 when one was found.
int visitor_remove(int kind, int16_t id, int16_t crew_slot);
// Frees the nodes of all three lists; the crew slots stay as they are.
void visitor_clear_all();
// The saved section: for guests, prisoners and intruders in turn an
// unsigned 16-bit count and as many {int16 id, int16 crew slot}, from the
// newest. Reading checks the whole section first (counts against the bytes
// and the list's 40 slots, every slot within its kind's slots) and changes
// nothing when it is bad (false, the reason in `error`); a count of 0
// leaves that list as it is.
void visitor_save(ByteWriter& out);
bool visitor_load(ByteReader& in, std::string* error);
