#pragma once
// Kills, explosions and removal of objects.
//
// Until explosions are built these do the least their callers need, noted
// at each.

struct shot;
struct dynamic;

// Kills an object in the world (killer may be null; flag as the caller
// passes it; reason for the log and the kill messages). For now: a full
// object's life becomes -1 so that the purge removes it; a bare shot leaves
// the world (presence exploding) and keeps its timer; the reason is kept in
// dynamic_last_kill_reason and logged.
void dynamic_kill(shot* obj, shot* killer, int flag, const char* reason);
// Removes an object without an explosion. For now: presence := removed.
void dynamic_vanish(dynamic* obj);
// The reason of the last kill (null before the first).
extern const char* dynamic_last_kill_reason;
