#pragma once
// The per-object update.

struct dynamic;

// Advances an object's vanish countdown by ms (objects that vanish after a
// time). No object vanishes yet.
void dynamic_vanish_countdown(dynamic* obj, int ms);
