#pragma once
// State the front-end screens share with the shell.

// Set by the main menu when a choice is made; read and cleared by the
// profile screens.
extern int frontend_choice_made;
