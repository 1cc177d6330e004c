/*
 * Checks a keyframe clip's data once it is loaded and samples its tracks at a given time. OnLoaded
 * must accept a clip first, because SampleVector and SampleActive rely on keys in time order and
 * playback relies on sorted events. The samplers are static and hold no state, so wrapping or
 * clamping a running time into the clip is up to the caller.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

std::string AnimationClip::OnLoaded() {
    loaded_ = false;
    if (!std::isfinite(length) || length < 0) return "length must be a finite number of seconds, at least 0";
    float last = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& tr = tracks[i];
        const std::string where = "tracks[" + std::to_string(i) + "]";
        if (tr.keys.empty()) return where + " has no keys";
        for (size_t k = 0; k < tr.keys.size(); ++k) {
            const AnimationKeyframe& key = tr.keys[k];
            if (!std::isfinite(key.time) || key.time < 0)
                return where + ".keys[" + std::to_string(k) + "].time must be finite and at least 0";
            // Only a step backwards is refused. Two keys may share a time, which makes the value
            // jump there.
            if (k > 0 && key.time < tr.keys[k - 1].time)
                return where + ".keys[" + std::to_string(k) + "] comes before the key ahead of it";
            if (!Finite(key.value)) return where + ".keys[" + std::to_string(k) + "].value must be finite";
            last = std::max(last, key.time);
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        if (!std::isfinite(e.time) || e.time < 0)
            return "events[" + std::to_string(i) + "].time must be finite and at least 0";
        if (e.function.empty()) return "events[" + std::to_string(i) + "] names no function";
        last = std::max(last, e.time);
    }
    // With keys up to 1 and an event at 1.5, a length of 0 becomes 1.5.
    if (length == 0) length = last;
    if (last > length + 1e-4f) return "a key or event lies after the clip's length";
    // Equal times keep their written order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    loaded_ = true;
    return {};
}

float AnimationClip::playLength() const { return std::max(length, 1e-3f); }

glm::vec3 AnimationClip::SampleVector(const AnimationTrack& track, float t) {
    const auto& keys = track.keys;
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after t. The early returns above leave t strictly inside the
    // key range, so neither it nor it - 1 can fall outside the vector. With keys at 0, 1, 1 and 2,
    // t = 1 blends from the second key at 1.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const AnimationKeyframe& k) { return v < k.time; });
    const AnimationKeyframe& b = *it;
    const AnimationKeyframe& a = *(it - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((t - a.time) / span);
}

bool AnimationClip::SampleActive(const AnimationTrack& track, float t) {
    const auto& keys = track.keys;
    if (keys.empty()) return true;
    // Starting from the first key gives a time before it that key's value.
    bool v = keys.front().active;
    for (const AnimationKeyframe& k : keys) {
        if (k.time > t) break;
        v = k.active;
    }
    return v;
}

}  // namespace engine

SH_REGISTER_ASSET(engine::AnimationClip);
