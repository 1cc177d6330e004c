/*
 * Turns the JSON settings file into an AdMediationSettings by laying valid values over the
 * defaults. Load fetches the text and passes it to Read, which looks each key up in a table of
 * readers; a reader checks the value's type and range and writes its field only when both hold.
 * Faults gather in a ContentErrors along the way, and Load logs them at the end.
 */
#include "engine/sdk/AdMediationSettings.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/Debug.h"
#include "engine/data/ContentErrors.h"
#include "engine/data/ContentJson.h"
#include "engine/data/ContentSource.h"
#include "engine/sdk/ServiceSettings.h"

namespace engine {
namespace {
using Reader = std::function<bool(const Json&, AdMediationSettings&)>;

// Makes a reader for whichever string field the member pointer names. It returns false before
// touching the settings, which is what keeps the default after a bad value.
Reader Text(std::string AdMediationSettings::*field) {
    return [field](const Json& v, AdMediationSettings& s) {
        if (!v.is_string() || HasControlCharacter(v.get_ref<const std::string&>())) return false;
        s.*field = v.get<std::string>();
        return true;
    };
}

// Both bounds are included: with 0 to 1, a value of 1 is stored and 1.5 refused. The lambda copies
// field, lo and hi because it lives on in the table after this call returns.
Reader Number(double AdMediationSettings::*field, double lo, double hi) {
    return [=](const Json& v, AdMediationSettings& s) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // The finite check is needed beside the range, since a NaN is neither below lo nor above
        // hi.
        if (!std::isfinite(d) || d < lo || d > hi) return false;
        s.*field = d;
        return true;
    };
}

const std::map<std::string, std::pair<Reader, const char*>, std::less<>>& Readers() {
    constexpr double kRate = 1.0, kSeconds = 3600.0, kRevenue = 1000.0;
    // Built once, on the first call. Each entry pairs a reader with the words Read puts after
    // "expected", so a changed bound needs its text changed as well.
    static const std::map<std::string, std::pair<Reader, const char*>, std::less<>> readers = {
        {"appKeyAndroid", {Text(&AdMediationSettings::appKeyAndroid), "a string without control characters"}},
        {"appKeyIOS", {Text(&AdMediationSettings::appKeyIOS), "a string without control characters"}},
        {"appKeyUnexpected", {Text(&AdMediationSettings::appKeyUnexpected), "a string without control characters"}},
        {"networkName", {Text(&AdMediationSettings::networkName), "a string without control characters"}},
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
              // The parser holds large positive integers as unsigned, and one above INT64_MAX
              // would not fit the signed seed: 9223372036854775807 is accepted,
              // 9223372036854775808 refused. A value written as 1.0 is refused too, being a float.
              if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)))
                  return false;
              s.seed = v.get<int64_t>();
              return true;
          },
          "an integer"}},
    };
    return readers;
}
}  // namespace

AdMediationSettings AdMediationSettings::Read(std::string_view json, std::string_view file, ContentErrors& errors) {
    AdMediationSettings s;
    auto doc = ParseSettingsJson(json, file, errors);
    if (!doc) return s;
    if (!doc->is_object()) {
        errors.Add(file, "", "expected an object of settings");
        return s;
    }
    // A fault does not end the loop, so one pass reports each bad setting and still applies the
    // good ones.
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& key = it.key();
        if (IsCommentKey(key)) continue;
        auto reader = Readers().find(key);
        if (reader == Readers().end()) {
            errors.Add(file, JsonChild("", key), "unknown setting");
            continue;
        }
        // The line names the setting, never its value: keys must not reach the log.
        if (!reader->second.first(it.value(), s))
            errors.Add(file, JsonChild("", key), std::string("expected ") + reader->second.second + "; the default is kept");
    }
    return s;
}

// A file that cannot be read is treated like any other fault: one line is logged and the caller
// still gets usable defaults.
AdMediationSettings AdMediationSettings::Load(const ContentSource& source) {
    std::string whyNot;
    std::optional<std::string> bytes = source.Read(kAdMediationSettingsFile, whyNot);
    ContentErrors errors;
    AdMediationSettings s;
    if (bytes) s = Read(*bytes, kAdMediationSettingsFile, errors);
    else errors.Add(kAdMediationSettingsFile, "", whyNot + "; the defaults are used");
    for (const std::string& line : errors.lines()) Debug::LogError("ad mediation settings: " + line);
    return s;
}

}  // namespace engine
