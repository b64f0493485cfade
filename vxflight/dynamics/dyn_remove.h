#pragma once
// Removal and deactivation of objects: hiding an object and letting it come
// back, forgetting an object that becomes invisible, disabling (a wreck) and
// the SOS countdown of disabled craft, and the escape of a stolen craft.
//
// The forgetting walks the loaded regions' object lists directly, never
// through a region's walk cursor, and only clears fields and frees nodes of
// other objects' own lists: the region update may call these while it walks.

struct dynamic;

// Removes the references to an object that becomes invisible (cloak): the
// craft slots' dock targets and target designations, the tactical map, and
// the sensed contacts, targets and order objects of the objects of its
// region (missiles keep their target).
void dynamic_forget(dynamic* obj);
// Hides an object ("deactivate hiding %s": hold timer INT_MAX, presence
// 127, cleared from every table, selection, slot link and every link of
// every object of the loaded regions). An object already held is removed for
// good ("deactivate vanishing %s").
void dynamic_deactivate(dynamic* obj);
// A hidden object with a running hold timer comes back into play: "activate
// %s" to the debug log, hold timer := 1 (the next update lets it back).
void dynamic_activate(dynamic* obj);
// Sets or clears the dead flag. Disabling lays a person down and drops the
// object's targets, attitude, relations, contacts and weapon links; clearing
// stands a person up.
void dynamic_set_disabled(dynamic* obj, bool disabled);
// Starts the SOS countdown (300,000 ms) of a disabled object that is neither
// a player craft nor scripted.
void dynamic_start_sos(dynamic* obj);
// Re-arms a running SOS countdown while the object is disabled and has its
// attitude flags set (the region update keeps wrecks near the player).
void dynamic_hold_sos(dynamic* obj);
// A stolen player craft in launch state 5 gets away when it is caught in a
// tractor beam: never at debug level above 1, for the command craft,
// non-slot objects or dead craft; always above condition 74, never at 24 or
// below, else when condition - 25 < crt_rand() % 50.
bool stolen_craft_escapes(dynamic* craft);

// The SOS countdown of a disabled craft, ms.
constexpr int SOS_COUNTDOWN_MS = 300000;

// Frees the nodes of the holder's relation list that name obj.
void dynamic_drop_relations(dynamic* holder, const dynamic* obj);
// The holder no longer senses or aims at obj: its contacts, turret targets
// and tube locks that name obj are cleared.
void dynamic_forget_as_target(dynamic* holder, const dynamic* obj);
// The object's own relations, contacts, turret targets and tube locks, all
// dropped.
void dynamic_drop_own_links(dynamic* obj);
