/*
 * Sets the start values; all text pointers begin null.
 */
#include "vxflight/menus/commlink_settings.h"

int32_t commlink_delay = 2;
int32_t commlink_icons = 8;
int32_t commlink_lines = 8;
char* commlink_texts[COMMLINK_TEXT_COUNT] = {};
