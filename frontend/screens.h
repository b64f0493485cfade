#pragma once
// State the front-end screens share with the shell.

// The single-player flag: set by every main-menu choice, cleared when the
// menu starts the separate multiplayer program. With it clear the career
// form shows only its two name entries.
extern int frontend_choice_made;
