/*
 * Reads a sound file whole into memory and changes the rate of mono samples. Both jobs are plain
 * functions with no shared state, and a failed read comes back as nullopt plus a reason.
 */
#include "engine/audio/SoundFileBytes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

std::optional<std::string> ReadSoundFileBytes(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                              std::string& why) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        why = "cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > maxBytes) {
        why = "is too large";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly, so a failed open still shows here as a fail
    // bit without end-of-file. An empty file passes as an empty string.
    if (!in.good() && !in.eof()) {
        why = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

std::vector<float> ResampleLinear(std::vector<float> mono, int sourceRate, int rate) {
    if (sourceRate == rate) return mono;
    const size_t frames = mono.size();
    const double step = static_cast<double>(sourceRate) / rate;
    // The last output lands on or before the last input: 4 samples from 24000 to 48000 Hz give
    // step 0.5 and floor(3 / 0.5) + 1 = 7 outputs.
    const size_t outCount = std::max<size_t>(1, static_cast<size_t>(std::floor((frames - 1) / step)) + 1);
    std::vector<float> out(outCount);
    for (size_t i = 0; i < outCount; ++i) {
        const double pos = i * step;
        const size_t k = std::min(static_cast<size_t>(pos), frames - 1);
        const double t = pos - k;
        const float next = k + 1 < frames ? mono[k + 1] : mono[k];
        out[i] = static_cast<float>(mono[k] + (next - mono[k]) * t);
    }
    return out;
}

}  // namespace engine
