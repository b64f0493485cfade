#pragma once
// Object status and person operations.

struct dynamic;

// The height from the object's origin down to the bottom of its model. For
// now: the definition's cached base height when it is known, else 0.
float dynamic_model_base_height(const dynamic* obj);

// A person (not the player) reacts to a hit: a gesture when it needs help,
// and its hit-reaction timer. For now: nothing.
void person_react_to_hit(dynamic* person, int hit);
