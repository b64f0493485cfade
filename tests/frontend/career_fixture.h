#pragma once
// What the career form tests load (pictures, entity definitions, asset
// classes, gear and game data) let go again, so that other tests start from
// empty tables.

#include "frontend/career_form.h"
#include "frontend/entity.h"
#include "frontend/profile_slots.h"
#include "player_assets/assetclass.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"

namespace fetest {

inline void free_career_tables()
{
    career_free_pictures();
    profile_slot_pictures_free();
    entity_shutdown();
    asset_class_table.Clear();
    GearTable::Instance().entries.clear();
    free_game_data();
    career_lists = CareerLists{};
}

}  // namespace fetest
