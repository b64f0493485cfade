// The visitor lists: three singly linked lists of heap nodes, newest
// first. The crew slots themselves belong to the asset manager; a node
// only remembers which slot a script's visitor took.

#include "vxflight/people/visitor.h"

#include <new>
#include <strings.h>
#include <vector>

#include "engine/math/bytes.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/shell/vxflight.h"

namespace {

VisitorNode* lists[VISITOR_KINDS] = {};
// Indexed by list kind, so its order must follow the kind constants; visitor_load uses it to check
// that each saved slot lies in its kind's range.
constexpr int FIRST_SLOT[VISITOR_KINDS] = {PAPI_FIRST_GUEST, PAPI_FIRST_PRISONER, PAPI_FIRST_INTRUDER};

bool valid_kind(int kind)
{
    return kind >= 0 && kind < VISITOR_KINDS;
}

// Goes through every guest slot in the crew, not just the script list, so a guest who has no node
// here blocks the name too.
bool guest_name_taken(const char* name)
{
    for (int slot = PAPI_FIRST_GUEST; slot < PAPI_FIRST_GUEST + PAPI_OCCUPANTS; ++slot)
        if (const CrewMember* m = papi_crew_slot(papi, slot); m && strcasecmp(m->Name(), name) == 0) return true;
    return false;
}

// Only guests are given the name. The default case takes intruders, so callers must check the kind
// first.
int take_slot(int kind, int16_t place, const char* name)
{
    switch (kind) {
    case VISITOR_GUESTS: return papi_add_guest(papi, name, place);
    case VISITOR_PRISONERS: return papi_add_prisoner(papi, place);
    default: return papi_add_intruder(papi, place);
    }
}

void release_slot(int kind, int slot)
{
    switch (kind) {
    case VISITOR_GUESTS: papi_remove_guest(papi, slot); break;   // Guest::Vacate
    case VISITOR_PRISONERS: papi_remove_prisoner(papi, slot); break;
    default: papi_remove_intruder(papi, slot); break;
    }
}

VisitorNode* new_node(int16_t id, int16_t slot, VisitorNode* next)
{
    VisitorNode* node = new (std::nothrow) VisitorNode;
    // The writes below need alloc_failed not to return, because node would still be null.
    if (!node) alloc_failed("VISITOR", __LINE__);
    node->next = next;
    node->id = id;
    node->crew_slot = slot;
    return node;
}

void free_list(VisitorNode*& head)
{
    // The head moves on before the delete, since next can't be read from a freed node. The loop
    // ends with the head null, so the list can be used again at once.
    while (VisitorNode* node = head) {
        head = node->next;
        delete node;
    }
}

}  // namespace

const VisitorNode* visitor_list(int kind)
{
    return valid_kind(kind) ? lists[kind] : nullptr;
}

int visitor_add(int kind, int16_t id, int16_t place, const char* name)
{
    if (!valid_kind(kind)) return 0;
    // Tested before the old node is removed, so a refused name leaves the earlier visitor with
    // this id aboard.
    if (kind == VISITOR_GUESTS && name && *name && guest_name_taken(name)) return 0;
    // Runs before take_slot so that the vacated slot is free for the newcomer. If no slot is found
    // after that, the earlier visitor is already gone.
    visitor_remove(kind, id, -1);
    const int slot = take_slot(kind, place, name);
    if (slot == PAPI_NO_SLOT || slot < 0) return 0;
    lists[kind] = new_node(id, int16_t(slot), lists[kind]);
    return 1;
}

int visitor_remove(int kind, int16_t id, int16_t crew_slot)
{
    if (!valid_kind(kind)) return 0;
    // Walks the links rather than the nodes, so unlinking the head and unlinking a later node are
    // the same assignment.
    for (VisitorNode** link = &lists[kind]; *link; link = &(*link)->next) {
        VisitorNode* node = *link;
        // Either match is enough. Stored slots are not negative, so passing -1 leaves the decision
        // to the id alone.
        if (node->id != id && node->crew_slot != crew_slot) continue;
        release_slot(kind, node->crew_slot);
        *link = node->next;
        delete node;
        return 1;
    }
    return 0;
}

void visitor_clear_all()
{
    for (VisitorNode*& head : lists) free_list(head);
}

void visitor_save(ByteWriter& out)
{
    for (const VisitorNode* head : lists) {
        uint16_t count = 0;
        // The count stops at the largest 16-bit value, and the loop below writes exactly that many
        // entries, so count and data agree.
        for (const VisitorNode* n = head; n && count < UINT16_MAX; n = n->next) ++count;
        out.write<uint16_t>(count);
        const VisitorNode* n = head;
        for (uint16_t i = 0; i < count; ++i, n = n->next) {
            out.write<int16_t>(n->id);
            out.write<int16_t>(n->crew_slot);
        }
    }
}

bool visitor_load(ByteReader& in, std::string* error)
{
    struct Entry {
        int16_t id, slot;
    };
    std::vector<Entry> blocks[VISITOR_KINDS];
    auto bad = [error](const char* why) {
        if (error) *error = std::string("Save file Corrupt, visitor lists: ") + why;
        return false;
    };
    for (int kind = 0; kind < VISITOR_KINDS; ++kind) {
        uint16_t count = 0;
        if (!in.read(count)) return bad("cut short");
        if (count > PAPI_OCCUPANTS) return bad("more visitors than slots");
        // Each entry is two 16-bit values, so 3 visitors need 12 bytes. After this check the reads
        // below can't run short.
        if (in.remaining() < size_t(count) * 4) return bad("cut short");
        for (uint16_t i = 0; i < count; ++i) {
            Entry e{};
            in.read(e.id);
            in.read(e.slot);
            if (e.slot < FIRST_SLOT[kind] || e.slot >= FIRST_SLOT[kind] + PAPI_OCCUPANTS)
                return bad("a crew slot outside its kind");
            blocks[kind].push_back(e);
        }
    }
    // Reached only when all three blocks have passed. Only nodes are replaced here; no crew slot
    // is taken or released.
    for (int kind = 0; kind < VISITOR_KINDS; ++kind) {
        if (blocks[kind].empty()) continue;
        free_list(lists[kind]);
        // Built from the oldest so that the head is the first saved node.
        for (auto e = blocks[kind].rbegin(); e != blocks[kind].rend(); ++e)
            lists[kind] = new_node(e->id, e->slot, lists[kind]);
    }
    return true;
}
