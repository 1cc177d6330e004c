#include "engine/audio/OggFile.h"

#include "engine/audio/SoundFileBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>

// stb_vorbis is C written for any compiler; its implementation lives in this file alone.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

struct Closer {
    stb_vorbis* v;
    ~Closer() {
        if (v) stb_vorbis_close(v);
    }
};

// The Ogg pages' checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, starting at 0.
uint32_t OggCrc(const unsigned char* p, size_t n) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFFu];
    return crc;
}

// True when the bytes are whole Ogg pages end to end, each with its checksum right. stb_vorbis
// trusts its headers (a damaged comment count makes it free pointers it never set), so damage is
// caught here, before it reads a byte.
bool WholePages(std::string_view bytes, std::string& why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    std::vector<unsigned char> page;
    while (at < bytes.size()) {
        if (bytes.size() - at < 27 || std::memcmp(b + at, "OggS", 4) != 0 || b[at + 4] != 0) {
            why = "is damaged (no Ogg page at byte " + std::to_string(at) + ")";
            return false;
        }
        const size_t segments = b[at + 26];
        if (bytes.size() - at < 27 + segments) {
            why = "is cut short";
            return false;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        const size_t size = 27 + segments + body;
        if (bytes.size() - at < size) {
            why = "is cut short";
            return false;
        }
        const uint32_t stored = static_cast<uint32_t>(b[at + 22]) | static_cast<uint32_t>(b[at + 23]) << 8 |
                                static_cast<uint32_t>(b[at + 24]) << 16 | static_cast<uint32_t>(b[at + 25]) << 24;
        page.assign(b + at, b + at + size);
        std::fill(page.begin() + 22, page.begin() + 26, 0);
        if (OggCrc(page.data(), page.size()) != stored) {
            why = "is damaged (a page's checksum is wrong at byte " + std::to_string(at) + ")";
            return false;
        }
        at += size;
    }
    return true;
}

}  // namespace

std::optional<std::vector<float>> DecodeOgg(std::string_view bytes, int rate, float maxSeconds, std::string& why) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        why = "is empty or too large";
        return std::nullopt;
    }
    if (!WholePages(bytes, why)) return std::nullopt;
    // The decoder works in a buffer of ours: a damaged header then cannot make it free memory it
    // never had (its own allocator frees half-set pointers on some errors), and its appetite is
    // bounded. Our clips need a few hundred KiB; a stream that needs more than kMaxArena is refused.
    constexpr int kFirstArena = 512 * 1024;
    constexpr int kMaxArena = 8 * 1024 * 1024;
    std::vector<char> arena;
    int error = 0;
    Closer file{nullptr};
    for (int size = kFirstArena; size <= kMaxArena && !file.v; size *= 2) {
        arena.assign(static_cast<size_t>(size), 0);
        stb_vorbis_alloc alloc{arena.data(), size};
        file.v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &error, &alloc);
        if (!file.v && error != VORBIS_outofmem) break;
    }
    if (!file.v) {
        why = error == VORBIS_outofmem ? std::string("needs more decoding memory than a clip may have")
                                       : "is not an Ogg Vorbis stream (stb_vorbis error " + std::to_string(error) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(file.v);
    if (info.channels < 1 || info.sample_rate < 1000 || info.sample_rate > 192000) {
        why = "has " + std::to_string(info.channels) + " channels at " + std::to_string(info.sample_rate) + " Hz";
        return std::nullopt;
    }
    // The length in the stream's last page can lie; the decoded count is held to the limit as it grows.
    const size_t limit = static_cast<size_t>(std::ceil(static_cast<double>(maxSeconds) * info.sample_rate)) + 1;
    std::vector<float> mono;
    mono.reserve(std::min<size_t>(limit, stb_vorbis_stream_length_in_samples(file.v) + 1));
    for (;;) {
        int channels = 0;
        float** out = nullptr;
        const int n = stb_vorbis_get_frame_float(file.v, &channels, &out);
        if (n <= 0) break;
        if (mono.size() + static_cast<size_t>(n) > limit) {
            why = "is longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
            return std::nullopt;
        }
        for (int i = 0; i < n; ++i) {
            double sum = 0;
            for (int c = 0; c < channels; ++c) sum += std::isfinite(out[c][i]) ? out[c][i] : 0.0f;
            mono.push_back(static_cast<float>(std::clamp(sum / channels, -1.0, 1.0)));
        }
    }
    if (mono.empty()) {
        why = "holds no samples";
        return std::nullopt;
    }
    // As the WAV reader does: the clips are made at the mixer's rate anyway.
    return ResampleLinear(std::move(mono), static_cast<int>(info.sample_rate), rate);
}

std::optional<std::vector<float>> ReadOgg(const std::filesystem::path& file, int rate, float maxSeconds,
                                          std::string& why) {
    const std::optional<std::string> bytes = ReadSoundFileBytes(file, 16u * 1024 * 1024, why);
    if (!bytes) return std::nullopt;
    return DecodeOgg(*bytes, rate, maxSeconds, why);
}

}  // namespace engine
