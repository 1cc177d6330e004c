#pragma once
// Reading and writing RIFF WAVE sound files: the spoken lines are made at build time as WAV files
// and loaded into clips. Reading takes 8-, 16-, 24- or 32-bit PCM or 32-bit float, any channel
// count and rate, and gives mono samples at the rate asked for; a damaged or foreign file is
// refused with a reason, never read past its end. Uses the standard library only, so build tools
// can compile it on its own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The samples of a WAV file held in memory, mixed down to mono and resampled to `rate`; nullopt
/// with `why` set when the bytes are not a WAV file this reader takes or hold more than
/// `maxSeconds`.
std::optional<std::vector<float>> DecodeWav(std::string_view bytes, int rate, float maxSeconds, std::string& why);

/// The same, read from a file.
std::optional<std::vector<float>> ReadWav(const std::filesystem::path& file, int rate, float maxSeconds,
                                          std::string& why);

/// Mono samples (clamped to [-1, 1]) as a 16-bit PCM WAV file; written to `file.part` and
/// renamed, so a reader never sees half a file. False with `why` set when it cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate, std::string& why);

}  // namespace engine
