#pragma once
// The first-person key commands of the player on foot: the queued keys (a
// shorter table than in flight, several rows only while the hand-held DIE
// device is on in mode 1), fire while Enter is held, the keypad postures and
// the bound actions of the settings file's "FP" section. The person's
// actions themselves belong to the persons on foot.

#include <cstdint>

struct dynamic;

// One pass of the first-person key handler (the argument is not used).
void fp_key_commands(int tactical_state);

// After an item action the keys stay locked for up to 2,000 ms, counted down
// by the frame time.
extern int32_t fp_input_lock;
// The mouse wheel reading of the last pass (0 while button 1 or 2 is held),
// kept for the persons' code.
extern int32_t fp_mouse_wheel;

// The person actions the handler starts; tests count them here. Default:
// person_fire, person_set_posture and person_select_weapon.
struct FpKeyHooks {
    bool (*fire)(dynamic* person, bool release);
    int (*set_posture)(dynamic* person, int posture);
    int (*select_weapon)(dynamic* person, int slot, int mode);
};
extern FpKeyHooks fp_key_hooks;
