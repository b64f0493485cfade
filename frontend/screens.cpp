/*
 * Defines the single-player flag, which starts out set at 1.
 */
#include "frontend/screens.h"

int frontend_choice_made = 1;
