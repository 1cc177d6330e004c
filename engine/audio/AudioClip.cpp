/*
 * Fills a clip's sample buffer at load time from a spoken wav, a recorded ogg or the synthesised
 * recipe, in that order of preference. OnLoaded empties the clip, checks the whole recipe, tries
 * the file loaders and only then adds up the layers. The recipe is checked even when a file will
 * be used, because it is what plays if that file cannot be read. Each route replaces the shared
 * buffer pointer and never writes into a buffer already handed out, so a voice still playing the
 * old samples is undisturbed. Decoded ogg files and the names of clips already logged are kept in
 * statics for the whole run.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <sstream>

#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/base/BuiltAssets.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"

namespace engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }

// Streams drop trailing zeros, so 0.5 reads "0.5" in a complaint where std::to_string would give
// "0.500000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// "" when lo <= v <= hi, otherwise the complaint about field `what`.
std::string Within(const std::string& what, float v, float lo, float hi, const char* unit) {
    if (Finite(v) && v >= lo && v <= hi) return {};
    // A duration of 90 gives "duration 90 s is outside 0.01..60 s".
    return what + " " + Num(v) + unit + " is outside " + Num(lo) + ".." + Num(hi) + unit;
}

// Phase counts cycles, not radians, and the caller keeps it in [0, 1). At phase 0.25 the sine and
// square give 1, the saw -0.5 and the triangle 0.
float WaveAt(AudioClip::Wave w, double phase) {
    using W = AudioClip::Wave;
    switch (w) {
        case W::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
        case W::Square: return phase < 0.5 ? 1.0f : -1.0f;
        case W::Saw: return static_cast<float>(2.0 * phase - 1.0);
        case W::Triangle: return static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
        default: return 0.0f;
    }
}

}  // namespace

float AudioClip::Envelope::LevelAt(float t, float last) const {
    float level;
    if (attack > 0 && t < attack) level = t / attack;
    else if (decay > 0 && t < attack + decay) level = 1.0f + (sustain - 1.0f) * (t - attack) / decay;
    else level = sustain;
    // The release scales the level instead of replacing it, so a layer too short to finish its
    // attack or decay still fades from wherever it got to.
    if (release > 0) level *= std::clamp((last - t) / release, 0.0f, 1.0f);
    return level;
}

// Returns the first complaint, or "". Duration comes first because it bounds the buffer size and
// each layer's delay is measured against it.
std::string AudioClip::CheckRecipe() const {
    if (auto e = Within("duration", duration, kMinDuration, kMaxDuration, " s"); !e.empty()) return e;
    if (auto e = Within("gain", gain, 0, 1, ""); !e.empty()) return e;
    if (layers.empty()) return "a clip needs at least one layer";
    if (!voice.line.empty() && !file.empty()) return "a clip is either spoken (voice) or recorded (file), not both";
    if (!file.empty()) {
        // A path that could leave the built folder is a content mistake, not a missing file.
        const std::filesystem::path rel(file);
        // On Windows "C:x.ogg" and "\x.ogg" are not absolute, yet both leave the folder, hence the
        // root checks. Any ".." part is refused, even where the path would end up inside.
        if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory() ||
            std::any_of(rel.begin(), rel.end(), [](const std::filesystem::path& p) { return p == ".."; }))
            return "file '" + file + "' is not a path inside the built assets";
        if (rel.extension() != ".ogg") return "file '" + file + "' is not an .ogg file";
    }
    if (!voice.line.empty()) {
        if (voice.speed < 80 || voice.speed > 450) return "voice.speed " + std::to_string(voice.speed) + " is outside 80..450";
        if (voice.pitch < 0 || voice.pitch > 99) return "voice.pitch " + std::to_string(voice.pitch) + " is outside 0..99";
        // The empty test is needed because all_of is true for an empty string. The cast is needed
        // because isalnum is undefined for negative char values.
        const bool plainName = !voice.speaker.empty() && std::all_of(voice.speaker.begin(), voice.speaker.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '_';
        });
        if (!plainName) return "voice.speaker must be a voice name (letters, digits, - + _)";
    }
    if (layers.size() > static_cast<size_t>(kMaxLayers))
        return std::to_string(layers.size()) + " layers, at most " + std::to_string(kMaxLayers);
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& l = layers[i];
        const std::string at = "layers[" + std::to_string(i) + "].";
        if (EnumInfoFor(l.wave).NameOf(static_cast<int>(l.wave)).empty()) return at + "wave is not a known wave";
        const bool tone = l.wave != Wave::WhiteNoise && l.wave != Wave::BrownNoise;
        std::string e;
        if (tone) e = Within(at + "frequency", l.frequency, kMinFrequency, kMaxFrequency, " Hz");
        // Zero means no sweep and skips the range check. Any other value must be in range, which
        // keeps both ends of the glide positive for the pow in OnLoaded.
        if (e.empty() && tone && l.sweepTo != 0)
            e = Within(at + "sweepTo", l.sweepTo, kMinFrequency, kMaxFrequency, " Hz");
        if (e.empty() && l.cutoff != 0) e = Within(at + "cutoff", l.cutoff, kMinFrequency, kMaxFrequency, " Hz");
        if (e.empty()) e = Within(at + "gain", l.gain, 0, 1, "");
        // Delay may not pass the clip's end, but length may: OnLoaded cuts the layer there.
        if (e.empty()) e = Within(at + "delay", l.delay, 0, duration, " s");
        if (e.empty()) e = Within(at + "length", l.length, 0, kMaxDuration, " s");
        if (e.empty()) e = Within(at + "envelope.attack", l.envelope.attack, 0, kMaxDuration, " s");
        if (e.empty()) e = Within(at + "envelope.decay", l.envelope.decay, 0, kMaxDuration, " s");
        if (e.empty()) e = Within(at + "envelope.sustain", l.envelope.sustain, 0, 1, "");
        if (e.empty()) e = Within(at + "envelope.release", l.envelope.release, 0, kMaxDuration, " s");
        if (!e.empty()) return e;
    }
    return {};
}

// The environment variable wins over the compiled-in folder, and one set to "" counts as unset. An
// empty path means there is no voice folder.
std::filesystem::path AudioClip::VoiceDir() {
    if (const char* dir = std::getenv("SHIVERHALL_VOICE_DIR"); dir && *dir) return dir;
#ifdef SHIVERHALL_VOICE_DIR
    return SHIVERHALL_VOICE_DIR;
#else
    return {};
#endif
}

bool AudioClip::LoadSpoken() {
    const std::filesystem::path file = VoiceDir() / (name + ".wav");
    std::string why;
    // Without a folder nothing is read and `why` stays empty, which the log line below turns into
    // "no voice folder".
    auto spoken = VoiceDir().empty() ? std::nullopt : ReadWav(file, kSampleRate, kMaxDuration, why);
    if (spoken) {
        samples_ = std::make_shared<const std::vector<float>>(std::move(*spoken));
        return true;
    }
    // Said once per clip and run: every world loads its own clips.
    static std::set<std::string> told;
    if (told.insert(name).second)
        Debug::Log("AudioClip \"" + name + "\": no spoken line at " + file.string() + " (" +
                   (why.empty() ? "no voice folder" : why) + "), so its recipe plays");
    return false;
}

namespace {

// Decoded files, shared by every world of the run (each world loads its own clips, and a test run
// makes hundreds): the buffers are immutable, so sharing them is safe. A file that changed on disk
// (size or time) is decoded again.
std::shared_ptr<const std::vector<float>> DecodedOnce(const std::filesystem::path& path, std::string& why) {
    struct Entry {
        uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::shared_ptr<const std::vector<float>> samples;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    const auto time = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    if (ec) {
        why = "cannot be read (" + ec.message() + ")";
        return nullptr;
    }
    // Held through the decode as well, so a second thread wanting the same file waits and then
    // shares the finished buffer.
    std::lock_guard lock(mutex);
    Entry& e = cache[path.string()];
    // A new entry has no samples and falls through to the decode. Replacing a stale entry leaves
    // clips that hold its old buffer unaffected.
    if (e.samples && e.size == size && e.time == time) return e.samples;
    auto decoded = ReadOgg(path, AudioClip::kSampleRate, AudioClip::kMaxDuration, why);
    if (!decoded) {
        // No entry is left for a failed decode, so the next load tries the file again.
        cache.erase(path.string());
        return nullptr;
    }
    e = Entry{size, time, std::make_shared<const std::vector<float>>(std::move(*decoded))};
    return e.samples;
}

}  // namespace

bool AudioClip::LoadRecorded() {
    std::string why;
    const std::filesystem::path path = BuiltAssetPath(file, why);
    if (auto recorded = path.empty() ? nullptr : DecodedOnce(path, why)) {
        samples_ = std::move(recorded);
        return true;
    }
    // A build without the converters' packages is a normal set-up: said once per clip and run.
    static std::set<std::string> told;
    if (told.insert(name).second)
        Debug::Log("AudioClip \"" + name + "\": no recorded sound " + (path.empty() ? file : path.string()) + " (" +
                   why + "), so its recipe plays");
    return false;
}

std::string AudioClip::OnLoaded() {
    samples_ = std::make_shared<const std::vector<float>>();
    spoken_ = false;
    recorded_ = false;
    if (std::string e = CheckRecipe(); !e.empty()) return "AudioClip \"" + name + "\": " + e;
    if (!voice.line.empty() && LoadSpoken()) {
        spoken_ = true;
        return {};
    }
    if (!file.empty() && LoadRecorded()) {
        recorded_ = true;
        return {};
    }

    // A duration of 0.08 s gives 1764 samples.
    const int total = std::max(1, static_cast<int>(std::lround(duration * kSampleRate)));
    std::vector<float> out(static_cast<size_t>(total), 0.0f);
    for (const Layer& l : layers) {
        const int start = std::min(total, static_cast<int>(std::lround(l.delay * kSampleRate)));
        int count = total - start;
        if (l.length > 0) count = std::min(count, static_cast<int>(std::lround(l.length * kSampleRate)));
        if (count <= 0) continue;
        // The release ends exactly on the layer's last sample, so a released layer ends silent.
        const float last = static_cast<float>(count - 1) / kSampleRate;

        // Gliding from 1800 to 900 Hz passes about 1273 Hz halfway, the geometric mean, not 1350.
        // A one-sample layer keeps ratio 1, as count - 1 would be a zero divisor.
        double freq = l.frequency;
        // Exponential glide: a constant ratio per sample reaches sweepTo on the last sample.
        const double ratio = (l.sweepTo > 0 && count > 1) ? std::pow(l.sweepTo / l.frequency, 1.0 / (count - 1)) : 1.0;
        // The share of the gap to the input that the filter closes per sample: about 0.25 for a
        // 1000 Hz cutoff, and 1, which passes the input unchanged, for none.
        const double lowpass = l.cutoff > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * l.cutoff / kSampleRate) : 1.0;
        // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
        // 4294967295.
        Random noise(static_cast<uint64_t>(static_cast<uint32_t>(l.seed)));
        double phase = 0, brown = 0, filtered = 0;

        for (int i = 0; i < count; ++i) {
            double v;
            if (l.wave == Wave::WhiteNoise) {
                v = noise.NextFloat(-1.0f, 1.0f);
            } else if (l.wave == Wave::BrownNoise) {
                // Dividing by 1.02 leaks the sum back towards zero, so it cannot drift beyond
                // -1..1. The factor 3.5 then lifts the quiet result.
                brown = (brown + 0.02 * noise.NextFloat(-1.0f, 1.0f)) / 1.02;
                v = std::clamp(brown * 3.5, -1.0, 1.0);
            } else {
                v = WaveAt(l.wave, phase);
                // Phase is accumulated, not computed from i, so a changing frequency bends the
                // pitch without a jump in the wave.
                phase += freq / kSampleRate;
                phase -= std::floor(phase);
                freq *= ratio;
            }
            // Filtering comes before the envelope, so the filter's tail cannot smear the release.
            filtered += lowpass * (v - filtered);
            const float t = static_cast<float>(i) / kSampleRate;
            out[static_cast<size_t>(start + i)] += static_cast<float>(filtered) * l.gain * l.envelope.LevelAt(t, last);
        }
    }
    // Clamping waits until all layers are summed: two layers peaking at 0.8 under a gain of 0.5
    // reach 0.8 unclipped.
    for (float& s : out) s = std::clamp(s * gain, -1.0f, 1.0f);
    samples_ = std::make_shared<const std::vector<float>>(std::move(out));
    return {};
}

SH_REGISTER_ASSET(AudioClip);

}  // namespace engine
