#pragma once
// The item table: what each of the 462 item kinds is called.

// The display name of an item kind, null when the table does not name it.
// For now: null (the item table is not loaded yet).
const char* item_display_name(int kind);
