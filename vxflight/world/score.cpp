#include "vxflight/world/score.h"

int score_kill_awards = 0;
int32_t station_score_counter = 0;

void award_kill_score(dynamic*, dynamic*)
{
    ++score_kill_awards;
}

void award_capture_score(dynamic*) {}

void award_station_score(dynamic*) {}
