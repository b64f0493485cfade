// Fuzz targets of the asset manager's game-data files: the bytes are the
// payload of one line file (items, systems, navigation chart, place names,
// messages, launch bases, loadouts), of a block file (ItemMgr.ini,
// FPGear.ini) or the saved markets block, read as the loaders read them.
#include <sstream>
#include <string>

#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/market.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

std::string payload(const uint8_t* data, size_t size)
{
    // The work folder takes the debug log the readers write.
    fuzz_work_folder();
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace

FUZZ_TARGET(systems)
{
    std::istringstream stream(payload(data, size));
    parse_systems_ini(stream);
    for (int n = 0; n <= GAME_SYSTEM_RECORDS; ++n) system_record(n).ReplaceablePartCount();
    free_game_data();
    return 0;
}

FUZZ_TARGET(items)
{
    parse_items_ini(payload(data, size));
    for (int k = -1; k <= GAME_ITEM_KINDS; ++k) item_kind_unit_size(k);
    free_game_data();
    return 0;
}

FUZZ_TARGET(navchart)
{
    parse_navchart_ini(payload(data, size));
    for (const NavchartEntry& e : navchart_entries()) {
        for (int i = 0; i < e.PrimaryBaseCount(); ++i) e.PrimaryBaseAt(i);
        for (int i = 0; i < e.SecondaryBaseCount(); ++i) e.SecondaryBaseAt(i);
    }
    market_table.Generate();
    market_table.markets.clear();
    free_game_data();
    return 0;
}

FUZZ_TARGET(navdata)
{
    parse_navdata_ini(payload(data, size));
    for (int i = 0; i < place_name_tree().Count(); ++i) place_name_by_id(place_name_tree().At(i).id);
    place_name_tree().FindLastByName("EARTH");
    free_game_data();
    return 0;
}

FUZZ_TARGET(soundfx)
{
    parse_soundfx_ini(payload(data, size));
    for (int i = 0; i < message_entry_count(); ++i) message_entry(i);
    free_game_data();
    return 0;
}

FUZZ_TARGET(lbases)
{
    parse_lbases_ini(payload(data, size));
    for (int i = 0; i <= launch_base_count(); ++i)
        for (int t = 1; t <= 7; ++t) launch_base_at(i).Text(t);
    free_game_data();
    return 0;
}

FUZZ_TARGET(loadouts)
{
    parse_loadouts_ini(payload(data, size));
    for (int i = 0; i < loadout_row_count(); ++i) loadout_row(i);
    free_game_data();
    return 0;
}

FUZZ_TARGET(itemmgr)
{
    const std::string text = payload(data, size);
    ItemManager().Parse(text.c_str());
    for (int i = 0; i < weapon_record_count(); ++i) weapon_record(i);
    free_weapon_table();
    return 0;
}

FUZZ_TARGET(fpgear)
{
    const std::string text = payload(data, size);
    GearTable::Instance().Parse(text.c_str());
    GearTable::Instance().entries.clear();
    return 0;
}

FUZZ_TARGET(markets)
{
    const std::string text = payload(data, size);
    // Two bases with launch-base names to match the saved markets against.
    parse_navchart_ini(":SOL,A,B,C,1,1,1,D,1,1\n.EARTH\n,ONE\n,TWO\n$\n");
    parse_lbases_ini("EARTHZ          ONE\nSIRIUSZ         TWO\n");
    std::istringstream in(text);
    if (market_table.Read(in)) {
        market_table.DriftAll(1);
        market_table.RestockAt(0);
        for (MarketRecord& m : market_table.markets) m.Reprice();
        std::ostringstream out;
        market_table.Write(out);
    }
    market_table.markets.clear();
    free_game_data();
    return 0;
}
