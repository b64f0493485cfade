#pragma once
// Guided weapon flight.
//
// Until it is built: nothing.

struct dynamic;

// One guided flight step toward the target. For now: nothing.
void dynamic_guidance_step(dynamic* obj, int ms);
