#pragma once
// What the WAV and Ogg readers share: a sound file's bytes read whole, and mono samples taken to
// the mixer's rate. Standard library only, so build tools can compile it with the WAV code.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The file's bytes, or nullopt with `why` set when it cannot be read or is over `maxBytes`.
std::optional<std::string> ReadSoundFileBytes(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                              std::string& why);

/// Mono samples at `sourceRate` taken to `rate` by linear interpolation: enough for clips made
/// at or near the mixer's rate. Returned as they are when the rates match; `mono` is not empty.
std::vector<float> ResampleLinear(std::vector<float> mono, int sourceRate, int rate);

}  // namespace engine
