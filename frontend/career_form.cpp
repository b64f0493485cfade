#include "frontend/career_form.h"

void equip_player_gear(int, int) {}
