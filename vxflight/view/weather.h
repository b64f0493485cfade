#pragma once
// The weather of a planet surface: the conditions in rising order of the
// terrain weather level (0..255) at which each begins, and the weather pass
// that turns the terrain's rain and snow levels into a rain or snow node
// around the camera, rain and wind loops, thunder and lightning. The
// navigation display names the weather with the conditions.

#include <cstdint>

class Matrix4;
class RenderNode;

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

// Kinds of the weather node.
constexpr int32_t PRECIPITATION_RAIN = 1, PRECIPITATION_SNOW = 2;

// The chosen condition (0-6): stepped by two debug keys, set by the
// mission scripts; the terrain's weather level follows it.
extern int32_t weather_condition_index;
// The kind of the current node (0 before the first planet frame); it
// survives a restart that deletes the node.
extern int32_t precipitation_kind;
// The current rain or snow node (also listed in the effects scene), null
// when there is none.
extern RenderNode* weather_node;
// The terrain view matrix of the frame; the node keeps a pointer to it.
extern Matrix4 weather_view_matrix;
// The thunder clocks' due times (multimedia ms) and their started flags in
// weather_pass_started (bit 0 the gaseous planet's clock, bit 1 the
// condition's): a clock looked at for the first time is only started. The
// space scene clears the flags.
extern uint32_t planet_thunder_due, condition_thunder_due;
extern uint8_t weather_pass_started;
// Night vision (a key toggles it): the environment pass raises the scene
// light's ambient and tints the frame green.
extern uint8_t night_vision_on;

// Whether the controlled object is out in the weather: a person on foot, or
// an object whose class kind is one of the open ones.
bool weather_player_exposed();
// The precipitation of the terrain's rain and snow levels under a
// condition: the kind, and the level it falls at.
int32_t weather_precipitation(int condition, int rain, int snow, int* level);
// The weather pass of a planet frame (weather_view_matrix set first).
void weather_draw();
// Shows or hides the weather node (when there is one).
void weather_node_show(bool shown);
// Takes the node out of the effects scene and deletes it (the world
// restart); the kind stays.
void weather_node_delete();
