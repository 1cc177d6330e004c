#pragma once
// Reading Ogg Vorbis sound files (the clips converted at build time) with stb_vorbis: any
// channel count and rate, given back as mono samples at the rate asked for. A damaged or foreign
// file is refused with a reason.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The samples of an Ogg Vorbis stream held in memory, mixed down to mono and resampled to
/// `rate`; nullopt with `why` set when the bytes do not decode or last longer than `maxSeconds`.
std::optional<std::vector<float>> DecodeOgg(std::string_view bytes, int rate, float maxSeconds, std::string& why);

/// The same, read from a file (at most 16 MiB).
std::optional<std::vector<float>> ReadOgg(const std::filesystem::path& file, int rate, float maxSeconds,
                                          std::string& why);

}  // namespace engine
