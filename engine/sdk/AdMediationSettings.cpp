/*
 * Turns a JSON text into ad settings through a table that maps each setting name to a reader and a
 * description of the accepted value. Load fetches the file's bytes and hands them to Parse, which
 * walks the object's keys and lets the matching reader check and store each value. The first fault
 * ends the parse and no partly filled settings escape: Load then logs the reason and returns the
 * defaults.
 */
#include "engine/sdk/AdMediationSettings.h"

#include <cmath>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/data/ContentSource.h"

namespace engine {
namespace {
using Json = nlohmann::json;
using Reader = std::function<bool(const Json&, AdMediationSettings&)>;

// Builds a reader bound to one string member through a pointer to member, so one function serves
// all the text settings. A false result means the value had another JSON type and the field was
// left alone.
Reader Text(std::string AdMediationSettings::*field) {
    return [field](const Json& v, AdMediationSettings& s) {
        if (!v.is_string()) return false;
        s.*field = v.get<std::string>();
        return true;
    };
}

// Both bounds are inclusive. The finite check is needed because NaN compares false with lo and hi
// and would otherwise pass the range test.
Reader Number(double AdMediationSettings::*field, double lo, double hi) {
    return [=](const Json& v, AdMediationSettings& s) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) return false;
        s.*field = d;
        return true;
    };
}

// The table is built on the first call and shared afterwards. The text beside each reader
// completes the error message, so it has to change together with the reader's limits.
const std::map<std::string, std::pair<Reader, const char*>, std::less<>>& Readers() {
    constexpr double kRate = 1.0, kSeconds = 3600.0, kRevenue = 1000.0;
    static const std::map<std::string, std::pair<Reader, const char*>, std::less<>> readers = {
        {"appKeyAndroid", {Text(&AdMediationSettings::appKeyAndroid), "a string"}},
        {"appKeyIOS", {Text(&AdMediationSettings::appKeyIOS), "a string"}},
        {"appKeyUnexpected", {Text(&AdMediationSettings::appKeyUnexpected), "a string"}},
        {"networkName", {Text(&AdMediationSettings::networkName), "a string"}},
        {"fillRate", {Number(&AdMediationSettings::fillRate, 0, kRate), "a number from 0 to 1"}},
        {"loadFailureRate", {Number(&AdMediationSettings::loadFailureRate, 0, kRate), "a number from 0 to 1"}},
        {"showFailureRate", {Number(&AdMediationSettings::showFailureRate, 0, kRate), "a number from 0 to 1"}},
        {"closeBeforeRewardRate",
         {Number(&AdMediationSettings::closeBeforeRewardRate, 0, kRate), "a number from 0 to 1"}},
        {"loadLatency", {Number(&AdMediationSettings::loadLatency, 0, kSeconds), "seconds from 0 to 3600"}},
        {"adLength", {Number(&AdMediationSettings::adLength, 0, kSeconds), "seconds from 0 to 3600"}},
        {"revenuePerImpression",
         {Number(&AdMediationSettings::revenuePerImpression, 0, kRevenue), "USD from 0 to 1000"}},
        {"seed",
         {[](const Json& v, AdMediationSettings& s) {
              // Only numbers written as integers pass: 5 is accepted, while 5.0 is parsed as
              // floating point and refused.
              if (!v.is_number_integer()) return false;
              s.seed = v.get<int64_t>();
              return true;
          },
          "an integer"}},
    };
    return readers;
}
}  // namespace

std::optional<AdMediationSettings> AdMediationSettings::Parse(std::string_view json, std::string& whyNot) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of a throw.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        whyNot = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        whyNot = "expected an object of settings";
        return std::nullopt;
    }
    // Starts from the member defaults, so a setting absent from the file keeps its default.
    AdMediationSettings s;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        // Keys that begin with two slashes serve as comments in the file, whatever their value.
        if (key.starts_with("//")) continue;
        auto reader = Readers().find(key);
        if (reader == Readers().end()) {
            whyNot = "unknown setting \"" + key + "\"";
            return std::nullopt;
        }
        // The message names the setting, never its value: keys must not reach the log.
        if (!reader->second.first(it.value(), s)) {
            whyNot = key + ": expected " + reader->second.second;
            return std::nullopt;
        }
    }
    return s;
}

AdMediationSettings AdMediationSettings::Load(const ContentSource& source) {
    std::string whyNot;
    // Read and Parse share whyNot, so the log line below carries the reason of whichever step
    // failed.
    std::optional<std::string> bytes = source.Read(kAdMediationSettingsFile, whyNot);
    if (bytes) {
        if (auto s = Parse(*bytes, whyNot)) return *s;
    }
    Debug::LogError(std::string("ad mediation settings: ") + kAdMediationSettingsFile + ": " + whyNot +
                    "; the service starts without application keys");
    return {};
}

}  // namespace engine
