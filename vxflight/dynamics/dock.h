#pragma once
// Docking and resupply of objects at their carriers and stations, and what
// an object carries.
//
// An object that reaches the carrier, station or site it flew to docks: the
// player's own craft go through the flight deck's docking; every other
// object leaves the world here — a crew person boards the player's shuttle
// or other craft, a fighter returns to its bay slot, a trading ship
// restocks a station's market, a requested resupply is queued, cargo is
// handed over — and is then hidden for its docking time or removed.

#include <cstdint>

struct dynamic;

// The most crew a player shuttle and an other craft take aboard.
constexpr int DOCK_SHUTTLE_CREW = 20, DOCK_OTHER_CRAFT_CREW = 4;
// Ship locations and assignment codes of the craft crew board: the code
// or location + the craft's number (0-15).
constexpr int DOCK_SHUTTLE_LOCATION = 75, DOCK_OTHER_CRAFT_LOCATION = 91;
constexpr int DOCK_SHUTTLE_ASSIGNMENT = 842, DOCK_OTHER_CRAFT_ASSIGNMENT = 883;
// Bits of the order parameter an object docks with (resupply flags):
// 0x01, 0x08 and 0x20 ask for a "Resupply" event five game minutes on,
// 0x10 hands the object's cargo to the carrier at once.
constexpr int32_t DOCK_RESUPPLY_EVENT_FLAGS = 0x29, DOCK_RESUPPLY_CARGO = 0x10;
constexpr int DOCK_RESUPPLY_DELAY_MINUTES = 5;

// The object docks with the carrier (a station, carrier, craft or planet
// site object); an object it tows docks with it. An object not in the
// world is refused (a debug-log line says so).
void dynamic_dock(dynamic* obj, dynamic* carrier);
// False when a player shuttle may not dock with the command craft because
// it tows an object that is not one of the player's craft (slot below 1):
// it says "SC-%d Cannot dock while towing %s" and halts when the carrier
// is the towed object itself, else escorts the carrier. True otherwise.
bool shuttle_dock_tow_check(dynamic* obj, dynamic* carrier);
// True when the holder may deliver the object it tows to the receiver:
// both given and different, the holder's tractor lock holds, both full
// objects, the object not a cargo pod (kind 4), not one of the player's
// units and in the world, and the holder not hostile to the receiver.
bool dynamic_can_transfer(const dynamic* holder, const dynamic* obj, const dynamic* receiver);
// The count of items of a kind (0-461) the object carries: a crew person
// its member's items, the command craft the ship's hold, a player shuttle
// or other craft its record, a player fighter none, a person not of the
// crew its inventory block, anything else the first of its cargo entries
// of that kind. 0 for a kind outside 0-461.
int dynamic_item_count(const dynamic* obj, int kind);
// Adds a signed 16-bit amount of items of a kind to the same stores (the
// command craft through the hold's limits; a player shuttle or other
// craft and a player fighter take nothing). A count never goes below 0 nor
// past 32,767; an amount of 0 does nothing. An object keeping cargo
// entries changes only its first entry, and only when it is of that kind.
void dynamic_add_items(dynamic* obj, int kind, int amount);
