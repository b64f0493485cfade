#pragma once
// The craft name prefix of the player's ship: the caste's four-character
// prefix in front of a craft name.

#include <string>

// Puts the prefix of the caste (and race) in front of the name, in place,
// and returns it: "ECV-" for caste 0, "ICV-" for caste 1, "GCV-" for caste
// 2 with race 1, "ZKV-" for any other; a name whose second to fourth
// characters are "cv-" (any case) has its first four characters replaced;
// the name "none" (any case) is left alone.
std::string& craft_name_prefix(std::string& name, int caste, int race);
