#pragma once
// The tables the asset manager loads from its game-data files. Only the
// navigation chart's base list is kept here so far; its loader fills it.

#include <vector>

struct BaseRecord;

// The chart's bases in file order (index = market index); empty until the
// navigation chart is loaded.
std::vector<BaseRecord>& navchart_bases();
