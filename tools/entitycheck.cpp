// entitycheck: checks the entity definitions source against the limits of
// its format and against the asset classes, then writes it out for sealing.
//
//   entitycheck ENTITY ASSETS OUT
//
// ENTITY is the plain source of "ENTITY.INI", ASSETS the plain source of
// "ASSETS.INI". Every caste and career must have a name; every TYPE name must
// be the second name of an asset class. The game's reader takes any file of
// the format; the shipped one keeps these rules so that the career form
// offers only what exists. Exit status 0 when written, 1 when the source
// breaks a rule, 2 on a usage or file error.

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/entity.h"
#include "player_assets/assetclass.h"
#include "tools/tool_io.h"

namespace {

bool read_text(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The first rule the tree breaks, "" when none.
std::string check(const EntityDefinitions& tree, const AssetClassTable& classes)
{
    if (tree.CasteCount() == 0) return "no CASTE block";
    std::string limits = entity_check_limits(tree);
    if (!limits.empty()) return limits;
    for (const EntityCaste& caste : tree.castes) {
        if (caste.name.empty()) return "a CASTE block without NAME";
        for (const EntityCareer& career : caste.careers) {
            if (career.name.empty()) return "a CAREER block of " + caste.name + " without NAME";
            for (const EntityRace& race : career.races)
                for (const std::string& type : race.types) {
                    bool known = false;
                    for (int i = 0; i < classes.Count() && !known; ++i)
                        known = strcasecmp(classes.ClassAt(i)->SecondName(), type.c_str()) == 0;
                    if (!known)
                        return "type \"" + type + "\" of " + caste.name + " " + career.name +
                               " is no asset class's second name";
                }
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: entitycheck ENTITY ASSETS OUT\n");
        return 2;
    }
    std::string entity, assets;
    if (!read_text(argv[1], entity) || !read_text(argv[2], assets)) {
        std::fprintf(stderr, "entitycheck: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    EntityDefinitions tree;
    parse_entity_text(tree, entity.c_str());
    AssetClassTable classes;
    classes.Parse(assets.c_str());
    const std::string fault = check(tree, classes);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], fault.c_str());
        return 1;
    }
    std::string error;
    if (!tool_write_file(argv[3], std::vector<uint8_t>(entity.begin(), entity.end()), &error)) {
        std::fprintf(stderr, "entitycheck: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
