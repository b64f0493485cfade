#pragma once
// The class variables of the equipped fighter of the saved-object record
// tests, shared with the saved-object fuzz target so that the records the
// tests write (its seeds) read the same in both: three bays of one craft
// class, a stock of four missiles and two turret guns.

#include "vxflight/world/class.h"

struct EquippedFighterClass {
    // Class variable ids of the object set-up.
    static constexpr int VAR_TURRETS = 2, VAR_MISSILES = 3, VAR_BAYS = 4;
    static constexpr int BAYS = 3, MISSILES = 4, TURRETS = 2;

    class_value values[16] = {};
    class_value* lists[16] = {};
    class_var vars[3] = {};

    // Gives `fighter` the variables; the bays hold `craft`, the stock
    // `missile` and the turrets fire `gun`.
    void build(object_class* fighter, object_class* craft, object_class* missile, object_class* gun)
    {
        int v = 0, l = 0;
        auto value = [&](int16_t tag) {
            class_value* x = &values[v++];
            x->tag = tag;
            return x;
        };
        // A list of one {count, class} record.
        auto counted_list = [&](int count, object_class* cls) {
            class_value* list = value(CLASS_VALUE_LIST);
            class_value* record = value(CLASS_VALUE_STRUCT);
            class_value* n = value(CLASS_VALUE_INT);
            n->i16 = int16_t(count);
            class_value* c = value(CLASS_VALUE_CLASS);
            c->cls = cls;
            lists[l] = n;
            lists[l + 1] = c;
            record->count = 2;
            record->elements = &lists[l];
            lists[l + 2] = record;
            list->count = 1;
            list->elements = &lists[l + 2];
            l += 3;
            return list;
        };
        class_value* bays = counted_list(BAYS, craft);
        class_value* missiles = counted_list(MISSILES, missile);
        class_value* turrets = value(CLASS_VALUE_LIST);
        turrets->count = TURRETS;
        turrets->elements = &lists[l];
        for (int i = 0; i < TURRETS; ++i) {
            class_value* g = value(CLASS_VALUE_CLASS);
            g->cls = gun;
            lists[l++] = g;
        }
        vars[0] = class_var{&vars[1], VAR_BAYS, bays};
        vars[1] = class_var{&vars[2], VAR_MISSILES, missiles};
        vars[2] = class_var{nullptr, VAR_TURRETS, turrets};
        fighter->vars = vars;
    }
};
