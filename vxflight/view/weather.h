#pragma once
// The weather conditions of a planet surface, in rising order of the
// terrain weather level (0..255) at which each begins: the weather drawing
// takes the wind and rain volumes and the thunder pauses from them, the
// navigation display names the weather with them.

#include <cstdint>

struct WeatherCondition {
    const char* name;
    uint8_t threshold;
    float wind_volume, rain_volume;
    int32_t thunder_min_s, thunder_max_s;   // a minimum below 1: no thunder
};

constexpr int WEATHER_CONDITIONS = 7;
extern const WeatherCondition weather_conditions[WEATHER_CONDITIONS];

// The index of the condition of a weather level: the last one whose
// threshold is at most the level; -1 when none is (a negative level).
int weather_condition_of_level(int level);
