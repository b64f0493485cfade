#pragma once
// The side tables (race and caste relations, stances, which kind engages
// which) that start-up fills and tests of relations and worlds change: a
// fixture keeps them and gives them back with the rest of what it set.

#include "tests/support/kept_globals.h"
#include "vxflight/world/alliance.h"

inline void keep_relation_tables(testenv::KeptGlobals& kept)
{
    kept.keep(race_relation_table, caste_relation_table, caste_stance_table, kind_engage_table);
}
