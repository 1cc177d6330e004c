#pragma once
// The writes the store_writer helper makes in its loop, shared with the test that checks
// them: write n goes to one of a few progress keys, with a value that no other write repeats.
#include <array>

namespace testsupport {

/// One write of the loop.
struct StoreWrite {
    const char* key;
    bool isFloat;
    int asInt;
    float asFloat;
};

/// The keys the loop writes, in turn.
inline constexpr std::array<const char*, 4> kStoreWriterKeys = {"Level", "Save_Toys", "Save_VolumeSound", "coins"};

/// Write n of the loop (n >= 0 and below 2^24, so every float value is exact and distinct).
inline StoreWrite StoreWriterWrite(long n) {
    const char* key = kStoreWriterKeys[static_cast<size_t>(n) % kStoreWriterKeys.size()];
    const bool isFloat = key == kStoreWriterKeys[2];
    return {key, isFloat, static_cast<int>(n) + 1, static_cast<float>(n) + 0.5f};
}

}  // namespace testsupport
