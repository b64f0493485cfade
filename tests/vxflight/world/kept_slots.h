#pragma once
// Copies of the static craft slots, put back when the keeper goes: what a
// test set in a slot does not reach the next test. A copy of a slot holds
// no model (a copy that goes frees the model it holds, which the slot would
// still use): the models are kept aside, the slots run the test without
// one, and both are given back together.

#include <utility>
#include <vector>

#include "vxflight/world/dynamic.h"

namespace world_slots {

class KeptSlots {
public:
    KeptSlots()
    {
        slots_.reserve(CRAFT_SLOT_COUNT);
        for (craft_slot& s : craft_slots) {
            models_.push_back(std::exchange(s.model, nullptr));
            slots_.emplace_back(s);
        }
    }
    KeptSlots(const KeptSlots&) = delete;
    KeptSlots& operator=(const KeptSlots&) = delete;
    ~KeptSlots()
    {
        for (int i = 0; i < CRAFT_SLOT_COUNT; ++i) {
            craft_slots[i] = slots_[size_t(i)];
            craft_slots[i].model = models_[size_t(i)];
            slots_[size_t(i)].model = nullptr;
        }
    }

private:
    std::vector<craft_slot> slots_;
    std::vector<ModelInstance*> models_;
};

}  // namespace world_slots
