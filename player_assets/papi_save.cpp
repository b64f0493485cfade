#include "player_assets/papi_save.h"

int16_t papi_save_game(PlayerAssets*, int16_t)
{
    return 1;
}

int16_t papi_load_game(PlayerAssets*, int16_t)
{
    return 1;
}
