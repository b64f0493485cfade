#pragma once
// The command craft's transporter: crew and cargo beamed down to a ground
// point of a region and the away team beamed back up, with their particle
// effects; and a person's jump through a transporter portal.

#include <cstdint>

struct dynamic;
struct region;
struct vec3d;

// Crew waiting at the transporter (location 5, assignment 841) beamed down
// are laid out around a ground point of the region, three to a row, up to
// ten; the commander leaves as the player on foot. Items taken from the
// transporter bay go down in one cargo pod. The first person deployed, null
// when nobody went.
dynamic* craft_disembark(region* r, const vec3d* ground_point);
// The persons of the region marked for beam-up go back to the ship; each
// one beamed may pick up a hazard (1 in 20 RADIATED, 1 in 10 INFECTED).
void craft_recall_persons(region* r);
// The transporter's particles on the object's model (beam-down looping,
// beam-up once) and its tactical state BEAM DOWN or BEAM UP.
void dynamic_beam_down_effect(dynamic* obj);
void dynamic_beam_up_effect(dynamic* obj);
// A portal jump: the object is put before position q (3 x its nose back),
// detached from any host, and the objects it leads follow to the portal one
// after another 2 s apart. The player waits 5 minutes for the next jump.
void dynamic_transport_to(dynamic* obj, dynamic* portal, const vec3d* q);

// A person marked for beam-up (bit 27 of the record flags).
constexpr unsigned PERSON_BEAM_UP = 0x08000000u;
// The transporter timer of an object (1085, ms).
int32_t& dynamic_transporter_timer(dynamic* obj);
