// The action instructions of a script run. For now only the return action
// has an effect (it ends the run); the run has already written the action's
// debug line.
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"

bool script_action(dynamic*, const uint8_t* pos, const uint8_t*)
{
    return *pos != SOP_RETURN;
}
