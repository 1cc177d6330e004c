/*
 * Converts the cached state to JSON text and back. Load reads a bounded file and passes it to
 * ParseState, and any failure ends in an empty state, so a bad cache costs stored values but never
 * stops the caller. Serialize writes the same keys that ParseState reads, so the two must change
 * together.
 */
#include "engine/sdk/RemoteConfigStore.h"

#include <system_error>

#include "engine/data/ContentJson.h"
#include "engine/sdk/ServiceFiles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// ParseState refuses any other number, so raising this makes existing caches count as broken and
// be moved aside.
constexpr int kVersion = 1;
// Generous: two documents of at most the largest answer we accept, and a short history.
constexpr size_t kMaxCacheBytes = 4u << 20;
// A longer array is not trimmed: 256 entries pass, 257 make the whole cache broken.
constexpr size_t kMaxHistory = 256;
// Times are Unix milliseconds from 1970 up to the year 2200: past that a system_clock time
// point (nanoseconds in 64 bits) overflows, so a later stamp can only be damage.
constexpr int64_t kLatestMs = 7258118400000;
bool IsTime(const nlohmann::json& v) {
    // A float such as 1.0 is refused. An unsigned value too big for int64_t, such as 2^64 - 1,
    // converts to -1 and fails the range; the last test compares it unsigned, without relying on
    // that conversion.
    return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= kLatestMs &&
           !(v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kLatestMs));
}

// May leave s partly filled when it returns false, so the caller must discard it then.
bool ParseState(const std::string& text, RemoteConfigState& s, std::string& why) {
    ContentErrors errors;
    auto parsed = ParseContentJson(text, "cache", errors);
    if (!parsed || !parsed->is_object()) {
        why = parsed ? "not a JSON object" : errors.lines().front();
        return false;
    }
    const nlohmann::json& j = *parsed;
    if (!j.contains("version") || !j.at("version").is_number_integer() || j.at("version").get<int64_t>() != kVersion) {
        why = "unknown version";
        return false;
    }
    auto object = [&](const char* name, nlohmann::json& out) {
        // An absent key keeps the default in out and is accepted; only a present key of the wrong
        // type fails the parse.
        if (!j.contains(name)) return true;
        if (!j.at(name).is_object()) {
            why = std::string("\"") + name + "\" is not an object";
            return false;
        }
        out = j.at(name);
        return true;
    };
    auto integer = [&](const char* name, int64_t& out) {
        if (!j.contains(name)) return true;
        if (!IsTime(j.at(name))) {
            why = std::string("\"") + name + "\" is not a time";
            return false;
        }
        out = j.at(name).get<int64_t>();
        return true;
    };
    if (!object("fetched", s.fetched) || !object("active", s.active) || !integer("fetchTimeMs", s.fetchTimeMs) ||
        !integer("holdUntilMs", s.holdUntilMs))
        return false;
    if (j.contains("fetchStartsMs")) {
        const auto& a = j.at("fetchStartsMs");
        if (!a.is_array() || a.size() > kMaxHistory) {
            why = "\"fetchStartsMs\" is not a short array";
            return false;
        }
        for (const auto& v : a) {
            if (!IsTime(v)) {
                why = "\"fetchStartsMs\" holds something that is not a time";
                return false;
            }
            s.fetchStartsMs.push_back(v.get<int64_t>());
        }
    }
    return true;
}
}  // namespace

RemoteConfigState RemoteConfigStore::Load(const fs::path& file, std::string& error) {
    error.clear();
    bool missing = false;
    std::string why;
    auto text = ReadSmallFile(file, kMaxCacheBytes, why, &missing);
    if (!text) {
        // A missing file is the normal first run, so error stays empty. A file that exists but
        // cannot be read is reported and left where it is.
        if (missing) return {};
        error = "remote config: the cache " + file.string() + " cannot be read (" + why + "); starting without it";
        return {};
    }
    RemoteConfigState s;
    if (ParseState(*text, s, why)) return s;
    // Only a cache, but kept for a look rather than deleted.
    const fs::path aside = file.string() + ".broken";
    std::error_code ec;
    // On POSIX systems this replaces an earlier ".broken" file, so just the latest one is kept. A
    // failed rename changes only the message.
    fs::rename(file, aside, ec);
    error = "remote config: the cache " + file.string() + " is broken (" + why + "); " +
            (ec ? "it could not be moved aside (" + ec.message() + ")" : "moved to " + aside.filename().string()) +
            "; starting without it";
    return {};
}

std::string RemoteConfigStore::Serialize(const RemoteConfigState& s) {
    nlohmann::ordered_json j;
    j["version"] = kVersion;
    j["fetched"] = s.fetched;
    j["active"] = s.active;
    j["fetchTimeMs"] = s.fetchTimeMs;
    j["fetchStartsMs"] = s.fetchStartsMs;
    j["holdUntilMs"] = s.holdUntilMs;
    // The replace handler turns invalid UTF-8 into the replacement character; with the default
    // handler dump would throw.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool RemoteConfigStore::Save(const fs::path& file, const RemoteConfigState& state, std::string& error) {
    return WriteFileAtomically(file, Serialize(state), error);
}

}  // namespace engine
