#pragma once
// The flight key commands and the command craft actions they share with the
// main loop.

struct dynamic;

// One pass of the flight key handler. Keys are not handled yet.
void key_commands();
// Command craft actions: release the tractor beam, disengage the cloak,
// drop the shields, stop the engines, stop the reactor.
void tractor_release(dynamic* craft);
void cloak_disengage(dynamic* craft);
void shields_down(dynamic* craft);
void craft_engines_stop(dynamic* craft);
void craft_reactor_stop(dynamic* craft);

// The mouse steers the craft (the controller reads it for the mouse axes).
extern int mouse_flight;
