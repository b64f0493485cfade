#include "vxflight/view/weather.h"

const WeatherCondition weather_conditions[WEATHER_CONDITIONS] = {
    {"boiling", 0, 0.0f, 0.0f, 0, 0},      {"hot", 80, 0.0f, 0.0f, 0, 0},
    {"normal", 128, 0.9f, 0.0f, 0, 0},     {"overcast", 150, 1.0f, 0.0f, 0, 0},
    {"rain", 160, 0.95f, 0.9f, 0, 0},      {"snow", 200, 0.9f, 0.0f, 0, 0},
    {"storm", 255, 1.0f, 1.0f, 15, 30},
};

int weather_condition_of_level(int level)
{
    int found = -1;
    for (int i = 0; i < WEATHER_CONDITIONS; ++i)
        if (weather_conditions[i].threshold <= level) found = i;
    return found;
}
