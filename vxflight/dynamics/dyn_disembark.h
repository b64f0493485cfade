#pragma once
// Personnel leaving the command craft for the ground of a region and coming
// back (the tactical map's transporter page).

struct dynamic;
struct region;
struct vec3d;

// Puts the command craft's away team down at a ground point of the region;
// the first person deployed, null when nobody went. For now: nobody goes
// (null).
dynamic* craft_disembark(region* r, const vec3d* ground_point);
// Takes the player's persons in the region back aboard. For now: nothing.
void craft_recall_persons(region* r);
