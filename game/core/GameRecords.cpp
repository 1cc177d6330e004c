/*
 * Registers the shared toy-count record as an asset type with the engine.
 */
#include "game/core/GameRecords.h"

SH_REGISTER_ASSET(game::SaveItemFutile);
