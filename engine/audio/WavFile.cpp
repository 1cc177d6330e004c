/*
 * Turns WAV bytes into mono float samples and writes mono samples back as 16-bit PCM. Decoding
 * first walks the chunks to find the format and the sample data, then checks both, and only then
 * allocates and converts. Each frame is averaged to one value, and the result goes through
 * ResampleLinear to reach the caller's rate. Reading from disk is the same decoder behind a
 * size-limited read. Writing builds the whole file in memory before it touches the disk.
 */
#include "engine/audio/WavFile.h"

#include "engine/audio/SoundFileBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the pointer's
// alignment matters.
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

std::optional<std::vector<float>> DecodeWav(std::string_view bytes, int rate, float maxSeconds, std::string& why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        why = "not a RIFF WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t sourceRate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    // Chunks may come in any order; a size that runs past the end is cut to what is there (some
    // writers leave the data size unset when they stream).
    while (at + 8 <= n) {
        const unsigned char* id = b + at;
        // The loop condition guarantees 8 header bytes, so the subtraction cannot wrap. In a
        // 100-byte file, a chunk at 36 claiming 4294967295 bytes is cut to 56.
        const size_t size = std::min<size_t>(U32(b + at + 4), n - at - 8);
        const unsigned char* body = b + at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16) {
                why = "the format chunk is too short";
                return std::nullopt;
            }
            format = U16(body);
            channels = U16(body + 2);
            sourceRate = U32(body + 4);
            bits = U16(body + 14);
            // An extensible header keeps the real format code in the first two bytes of its
            // subformat field, at offset 24. A shorter chunk keeps the extensible code and is
            // refused below.
            if (format == kExtensible && size >= 26) format = U16(body + 24);
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks are padded to an even length and the pad byte is not in the stored size: a 5-byte
        // chunk moves on by 14.
        at += 8 + size + (size & 1);
    }
    // A format chunk that gives zero channels or a zero rate ends here too, which keeps the
    // divisions below from dividing by zero.
    if (!channels || !sourceRate) {
        why = "no format chunk";
        return std::nullopt;
    }
    if (!data) {
        why = "no data chunk";
        return std::nullopt;
    }
    const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFloat && bits == 32;
    if (!pcm && !flt) {
        why = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    if (sourceRate < 1000 || sourceRate > 384000 || channels > 16 || rate <= 0) {
        why = "implausible rate " + std::to_string(sourceRate) + " Hz or " + std::to_string(channels) + " channels";
        return std::nullopt;
    }
    const size_t frameBytes = static_cast<size_t>(bits / 8) * channels;
    // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames and leave 2
    // bytes unread.
    const size_t frames = dataSize / frameBytes;
    // Checked before the sample buffer is allocated, so an overlong clip costs no further memory.
    if (static_cast<double>(frames) / sourceRate > maxSeconds) {
        why = "longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
        return std::nullopt;
    }
    if (frames == 0) {
        why = "no samples";
        return std::nullopt;
    }

    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const unsigned char* s = data + f * frameBytes + c * (bits / 8);
            double v;
            if (flt) {
                float x;
                const uint32_t raw = U32(s);
                std::memcpy(&x, &raw, 4);
                v = std::isfinite(x) ? x : 0.0;
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255
                // about 0.992.
                v = (static_cast<int>(s[0]) - 128) / 128.0;
            } else if (bits == 16) {
                v = static_cast<int16_t>(U16(s)) / 32768.0;
            } else if (bits == 24) {
                // The three bytes fill the top of the word and the shift back down copies the
                // sign: FF FF FF becomes -1, not 16777215.
                int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 | static_cast<uint32_t>(s[1]) << 16 |
                                                 static_cast<uint32_t>(s[2]) << 24) >> 8;
                v = x / 8388608.0;
            } else {
                v = static_cast<int32_t>(U32(s)) / 2147483648.0;
            }
            sum += v;
        }
        // Averaging keeps PCM within range by itself; the clamp matters for float files, whose
        // samples may exceed 1.
        mono[f] = static_cast<float>(std::clamp(sum / channels, -1.0, 1.0));
    }
    return ResampleLinear(std::move(mono), static_cast<int>(sourceRate), rate);
}

std::optional<std::vector<float>> ReadWav(const std::filesystem::path& file, int rate, float maxSeconds,
                                          std::string& why) {
    // Well above a minute of 48 kHz stereo float: anything larger is not one of ours.
    const std::optional<std::string> bytes = ReadSoundFileBytes(file, 64u * 1024 * 1024, why);
    if (!bytes) return std::nullopt;
    return DecodeWav(*bytes, rate, maxSeconds, why);
}

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate, std::string& why) {
    std::string out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 100 samples it is 236, in a file of 244 bytes.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, kPcm);
    Put16(out, 1);
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends inside 16 bits: 1 gives 32767 and -1 gives -32767.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    std::filesystem::path part = file;
    part += ".part";
    {
        // The inner block closes the stream before the rename, and the flush brings a late write
        // error out in time for the check. On failure the target file keeps its old content.
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        f.flush();
        if (!f) {
            why = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        why = "cannot rename " + part.string() + " (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace engine
