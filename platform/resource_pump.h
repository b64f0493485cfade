#pragma once
// The window's message pump, called between the sources while an archive is
// indexed so that long indexing keeps the window responsive (the shell sets
// it at start-up; null: nothing is pumped).

extern int (*resource_pump_messages)();
