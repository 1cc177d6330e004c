/*
 * Changes the counts in place in one pass over the records, skipping null ones, so the returned
 * total can fall short of the request.
 */
#include "game/items/ToyRecords.h"

namespace game {

int TakeToys(ToyRecords& records, int count) {
    int taken = 0;
    for (auto& data : records) {
        if (taken >= count) break;
        SaveItemFutile* record = data.get();
        if (!record) continue;
        // Counts 3, 1, 5 with a request of 4 give up 2, 1 and 1.
        for (int take = 0; take < 2 && taken < count && record->number >= 1; ++take) {
            record->number -= 1;
            ++taken;
        }
    }
    return taken;
}

int GrantToys(ToyRecords& records, int count) {
    int given = 0;
    for (auto& data : records) {
        if (given >= count) break;
        SaveItemFutile* record = data.get();
        if (!record) continue;
        if (record->number <= 0) {
            record->number += 1;
            ++given;
        }
        // Sees the count just raised, so an empty record can gain two, never passing 2.
        if (given < count && record->number <= 1) {
            record->number += 1;
            ++given;
        }
    }
    return given;
}

}  // namespace game
