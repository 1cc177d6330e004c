// The Ogg Vorbis reader on arbitrary bytes: it either refuses them with a reason or gives samples
// that are finite, within [-1, 1] and no longer than the limit allows, for every target rate.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/OggFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int rate : {22050, 8000, 48000}) {
        std::string why;
        auto samples = engine::DecodeOgg(bytes, rate, 2.0f, why);
        if (!samples) {
            if (why.empty()) std::abort();
            continue;
        }
        // Two seconds at the stream's rate, resampled, with room for the rounding.
        if (samples->empty() || samples->size() > static_cast<size_t>(2.0 * rate) + 4) std::abort();
        for (float v : *samples)
            if (!std::isfinite(v) || v < -1.0f || v > 1.0f) std::abort();
    }
    return 0;
}
