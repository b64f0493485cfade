// Fuzz target of the asset manager's block files: the bytes are a payload
// of ASSETS.INI, parsed into classes and resolved as at start-up.
#include "tests/fuzz/fuzz_targets.h"

#include <string>

#include "player_assets/assetclass.h"

FUZZ_TARGET(assets)
{
    // The work folder takes the debug log the parser writes.
    fuzz_work_folder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    AssetClassTable table;
    table.Parse(text.c_str());
    table.ResolveAll();
    for (int i = 0; i < table.Count(); ++i) {
        const AssetClass* c = table.ClassAt(i);
        for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k) c->SystemEntry(k);
        asset_class_fighter_class(c, 0);
    }
    return 0;
}
