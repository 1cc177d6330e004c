#pragma once
// Toys leave and come back to the per-kind toy records in one order: record by record, at most
// two from (or to) each record in one pass, so what a door takes and what an offer gives back
// spread over the kinds the same way.
#include <vector>

#include "engine/scene/Asset.h"
#include "game/core/GameRecords.h"

namespace game {

using ToyRecords = std::vector<engine::AssetRef<SaveItemFutile>>;

/// Takes up to `count` toys: from each record in order one while it holds any, then a second
/// one; returns how many were taken (fewer when the records hold fewer).
int TakeToys(ToyRecords& records, int count);

/// Gives back up to `count` toys: to each record in order one if it holds none, then a second
/// one while it holds at most one; returns how many were given.
int GrantToys(ToyRecords& records, int count);

}  // namespace game
