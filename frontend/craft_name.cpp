/*
 * Puts the caste's prefix on a craft name in place, swapping an old one.
 */
#include "frontend/craft_name.h"

#include <strings.h>

std::string& craft_name_prefix(std::string& name, int caste, int race)
{
    if (strcasecmp(name.c_str(), "none") == 0) return name;
    const char* prefix = "ZKV-";
    if (caste == 0) prefix = "ECV-";
    else if (caste == 1) prefix = "ICV-";
    else if (caste == 2 && race == 1) prefix = "GCV-";
    // At caste 1, "ecv-Nova" becomes "ICV-Nova", while plain "Nova" becomes "ICV-Nova" by
    // insertion.
    if (name.size() >= 4 && strncasecmp(name.c_str() + 1, "cv-", 3) == 0)
        name.replace(0, 4, prefix);
    else
        name.insert(0, prefix);
    return name;
}
