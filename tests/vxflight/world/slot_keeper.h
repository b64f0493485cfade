#pragma once
// Craft slots a test resets for itself and gives back as they were: the
// slots are the game's static table and outlive the test. The reset frees
// the slot's model instance and craft record and lets go of its group, so
// the kept copy holds none of them and the slot goes back without them (a
// copy that kept them would give back freed memory).

#include <memory>
#include <utility>
#include <vector>

#include "vxflight/world/dynamic.h"

class SlotKeeper {
public:
    SlotKeeper() = default;
    SlotKeeper(const SlotKeeper&) = delete;
    SlotKeeper& operator=(const SlotKeeper&) = delete;
    ~SlotKeeper() { give_back(); }

    // The slot reset, its earlier state kept.
    craft_slot* take(int index)
    {
        craft_slot* s = &craft_slots[index];
        auto kept = std::make_unique<craft_slot>(*s);
        kept->model = nullptr;
        kept->group = nullptr;
        kept->asset_record = nullptr;
        kept_.emplace_back(index, std::move(kept));
        craft_slot_reset(s);
        return s;
    }
    // Every slot taken goes back, the last taken first; what a test made on
    // a slot is reset away.
    void give_back()
    {
        for (auto k = kept_.rbegin(); k != kept_.rend(); ++k) {
            craft_slot_reset(&craft_slots[k->first]);
            craft_slots[k->first] = *k->second;
        }
        kept_.clear();
    }

private:
    std::vector<std::pair<int, std::unique_ptr<craft_slot>>> kept_;
};
