// Fuzz targets of the front end's files: the saved-game slots (listing and
// restore parsing) and the entity definitions. Both readers stand behind a
// digest line, so the harness seals its input first: the fuzzer's bytes are
// the payload the readers parse.
#include <cstring>
#include <string>

#include "frontend/entity.h"
#include "frontend/profile_slots.h"
#include "platform/digest.h"
#include "player_assets/papi.h"
#include "tests/fuzz/fuzz_targets.h"

FUZZ_TARGET(profile_slot)
{
    // The raw bytes as a slot file: the seal test of the listing.
    char description[SLOT_DESCRIPTION_BYTES + 1];
    slot_file_description(std::string(reinterpret_cast<const char*>(data), size), description);
    const std::string file = DigestSealBuffer(data, size);
    slot_file_description(file, description);
    PlayerAssets into;
    SlotContents contents;
    if (!read_slot_file(file, &into, contents)) {
        // A slot that checks is written back the same way.
        const std::string again = build_slot_content(&into, contents.description.c_str(),
                                                     nullptr, contents.world);
        (void)again;
    }
    return 0;
}

FUZZ_TARGET(entity)
{
    const std::string file = DigestSealBuffer(data, size);
    const int offset = DigestVerifyBuffer(file.data(), int(file.size()));
    if (offset < 0) return 0;
    EntityDefinitions tree;
    parse_entity_text(tree, file.c_str() + offset);
    entity_check_limits(tree);
    for (int c = 0; c <= tree.CasteCount(); ++c) {
        const EntityCaste* caste = tree.CasteAt(c);
        for (int k = 0; caste && k <= caste->CareerCount(); ++k) {
            const EntityCareer* career = caste->CareerAt(k);
            for (int r = 0; career && r <= career->RaceCount(); ++r) {
                const EntityRace* race = career->RaceAt(r);
                for (int t = 0; race && t <= race->TypeCount(); ++t)
                    if (const char* type = race->TypeAt(t)) (void)std::strlen(type);
            }
        }
    }
    return 0;
}
