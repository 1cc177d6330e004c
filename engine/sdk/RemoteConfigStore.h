#pragma once
// The remote configuration's cache on disk, in the player's data directory: the last fetched
// document, the active one, the fetch time and the throttle's history, so values and limits
// survive restarts. Written whole to a temporary file and renamed over the old one, so a
// crash leaves either the old or the new state, never half of one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// Everything the cache holds.
struct RemoteConfigState {
    /// The last document fetched, and the one in use (JSON objects; empty when none).
    nlohmann::json fetched = nlohmann::json::object();
    nlohmann::json active = nlohmann::json::object();
    /// Unix milliseconds of the last successful fetch (0: never).
    int64_t fetchTimeMs = 0;
    /// Network fetch starts of the last hour and the server's hold, Unix milliseconds.
    std::vector<int64_t> fetchStartsMs;
    int64_t holdUntilMs = 0;
};

/// The cache file name inside the data directory.
inline constexpr const char* kRemoteConfigCacheFile = "remote-config-cache.json";

class RemoteConfigStore {
public:
    /// The state from the file; a missing file gives an empty state. A broken file is moved
    /// aside to "<file>.broken" (kept for a look) and reported in `error`; the state is empty.
    static RemoteConfigState Load(const std::filesystem::path& file, std::string& error);
    /// Writes the state atomically; false with why.
    static bool Save(const std::filesystem::path& file, const RemoteConfigState& state, std::string& error);
    /// The state as the text Save writes (made on the main thread, written by the worker).
    static std::string Serialize(const RemoteConfigState& state);
};

}  // namespace engine
