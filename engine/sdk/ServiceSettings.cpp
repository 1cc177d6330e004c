/*
 * Builds the service settings in layers: the built-in defaults, then the file in the content, then
 * an override file in the data folder. Apply parses one text and runs each section through a table
 * of Field entries, whose take functions check a JSON value and write it straight into the
 * settings member. A refused value leaves its member as it was and adds an error line, so one bad
 * entry doesn't stop the others. SetDataDir must be called before LoadFor, or the override file is
 * not looked for.
 */
#include "engine/sdk/ServiceSettings.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/data/ContentJson.h"
#include "engine/data/ContentLibrary.h"
#include "engine/data/ContentSource.h"
#include "engine/sdk/ServiceFiles.h"

namespace engine {
namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;

// Uses %g to keep the bounds short in messages: 0.001 and 86400, where std::to_string would give
// 0.001000 and 86400.000000.
std::string Number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Returns false in every case, so a check can set its reason and refuse in one return statement.
bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// One settings field: its name, and how to take a JSON value (false with why).
struct Field {
    const char* name;
    // Writes the setting only when it returns true.
    std::function<bool(const Json&, std::string&)> take;
};

// Text settings are keys, URLs and ids sent to services: none may hold a control character.
Field Text(const char* name, std::string& out) {
    // The setting is captured by reference, so a Field must not outlive it. The tables in Apply
    // last only for the call and point into the object being filled.
    return {name, [&out](const Json& v, std::string& why) {
                if (!v.is_string()) return Fail(why, "must be a string");
                if (HasControlCharacter(v.get_ref<const std::string&>()))
                    return Fail(why, "must not hold control characters (a line break would split an HTTP header)");
                out = v.get<std::string>();
                return true;
            }};
}
Field Flag(const char* name, bool& out) {
    return {name, [&out](const Json& v, std::string& why) {
                if (!v.is_boolean()) return Fail(why, "must be true or false");
                out = v.get<bool>();
                return true;
            }};
}
Field Seconds(const char* name, double& out, double min, double max) {
    return {name, [&out, min, max](const Json& v, std::string& why) {
                if (!v.is_number()) return Fail(why, "must be a number of seconds");
                const double d = v.get<double>();
                // The isfinite test is needed because NaN compares false with both bounds and
                // would pass the range test.
                if (!std::isfinite(d) || d < min || d > max)
                    return Fail(why, "must lie in " + Number(min) + " .. " + Number(max));
                out = d;
                return true;
            }};
}
Field Count(const char* name, int64_t& out, int64_t min, int64_t max) {
    return {name, [&out, min, max](const Json& v, std::string& why) {
                // A number written with a fraction, such as 5.0, is a float to the JSON library
                // and is refused here.
                if (!v.is_number_integer()) return Fail(why, "must be a whole number");
                const int64_t n = v.get<int64_t>();
                // A value above INT64_MAX turns negative in n: 18446744073709551615 becomes -1.
                // The unsigned test refuses it even for a field whose min is negative.
                if (n < min || n > max || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)))
                    return Fail(why, "must lie in " + std::to_string(min) + " .. " + std::to_string(max));
                out = n;
                return true;
            }};
}

// Goes by the keys present in the section, so a setting the file leaves out keeps its value from
// the layer before. Problems are reported by path and the loop carries on with the next key.
void ApplySection(const Json& section, const std::vector<Field>& fields, std::string_view file,
                  const std::string& path, ContentErrors& errors) {
    if (!section.is_object()) {
        errors.Add(file, path, "must be an object");
        return;
    }
    for (const auto& [key, value] : section.items()) {
        // Skipped before the lookup, or comments would be reported as unknown settings.
        if (IsCommentKey(key)) continue;
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (key == f.name) field = &f;
        const std::string at = JsonChild(path, key);
        if (!field) {
            errors.Add(file, at, "unknown setting");
            continue;
        }
        std::string why;
        // A refused value is named by its field only: it may be a key.
        if (!field->take(value, why)) errors.Add(file, at, why + "; the default is kept");
    }
}

// The single slot behind SetDataDir and DataDir, created on first use. DataDir returns a reference
// to it and there is no lock, so the folder should be set before other threads read it.
std::filesystem::path& DataDirSlot() {
    static std::filesystem::path dir;
    return dir;
}

}  // namespace

std::shared_ptr<const Json> ParseSettingsJson(std::string_view text, std::string_view file, ContentErrors& errors) {
    // Collected apart from the caller's errors, so that each line can be trimmed before it is
    // passed on.
    ContentErrors parseErrors;
    auto doc = ParseContentJson(text, file, parseErrors);
    for (const std::string& line : parseErrors.lines()) {
        // "file: path: reason"; the parser's reason quotes what it last read, which may be
        // part of a key, so that part goes.
        const std::string rest = line.substr(std::min(line.size(), file.size() + 2));
        // For "s.json: /a: bad token; last read: 'x'" the path is "/a" and the reason ends up as
        // "bad token". Without a second colon the whole rest is taken as the path and the reason
        // stays empty.
        const size_t colon = rest.find(": ");
        const std::string path = rest.substr(0, colon);
        std::string reason = colon == std::string::npos ? std::string() : rest.substr(colon + 2);
        // When the marker is absent, find gives npos and the whole reason is kept.
        reason = reason.substr(0, reason.find("; last read:"));
        errors.Add(file, path == "/" ? "" : path, reason);
    }
    return doc;
}

// May run several times on one object, as Load does; later texts change only the settings they
// name.
void ServiceSettings::Apply(std::string_view text, std::string_view file, ContentErrors& errors) {
    auto doc = ParseSettingsJson(text, file, errors);
    if (!doc) return;
    if (!doc->is_object()) {
        errors.Add(file, "", "must be an object");
        return;
    }
    RemoteConfigSettings& rc = remoteConfig;
    AnalyticsUploadSettings& up = analyticsUpload;
    // The bounds are inclusive. A timeout of 0 is refused, while a flush interval of 0 is
    // accepted.
    const std::vector<Field> rcFields = {
        Text("url", rc.url),
        Text("key", rc.key),
        Seconds("timeoutSeconds", rc.timeoutSeconds, 0.001, 300),
        Seconds("connectTimeoutSeconds", rc.connectTimeoutSeconds, 0.001, 300),
        Count("maxResponseBytes", rc.maxResponseBytes, 2, 1 << 20),
        Count("maxFetchesPerHour", rc.maxFetchesPerHour, 0, 1000),
    };
    const std::vector<Field> upFields = {
        Flag("enabled", up.enabled),
        Text("collectorUrl", up.collectorUrl),
        Text("key", up.key),
        Count("batchSize", up.batchSize, 1, 10000),
        Seconds("flushIntervalSeconds", up.flushIntervalSeconds, 0, 86400),
        Seconds("timeoutSeconds", up.timeoutSeconds, 0.001, 300),
        Seconds("connectTimeoutSeconds", up.connectTimeoutSeconds, 0.001, 300),
        Seconds("retryInitialSeconds", up.retryInitialSeconds, 0.001, 86400),
        Seconds("retryMaxSeconds", up.retryMaxSeconds, 0.001, 86400),
        Count("maxQueuedBatches", up.maxQueuedBatches, 1, 1000000),
    };
    const std::vector<Field> attributionFields = {Text("appToken", attribution.appToken)};
    const std::vector<Field> appOpenFields = {Text("adUnitId", appOpenAds.adUnitId)};
    for (const auto& [key, value] : doc->items()) {
        if (IsCommentKey(key)) continue;
        if (key == "remoteConfig")
            ApplySection(value, rcFields, file, JsonChild("", key), errors);
        else if (key == "analyticsUpload")
            ApplySection(value, upFields, file, JsonChild("", key), errors);
        else if (key == "attribution")
            ApplySection(value, attributionFields, file, JsonChild("", key), errors);
        else if (key == "appOpenAds")
            ApplySection(value, appOpenFields, file, JsonChild("", key), errors);
        else
            errors.Add(file, JsonChild("", key), "unknown section");
    }
    // Checked after all sections, so the order of keys doesn't matter and a file that sets just
    // one of the two is compared with the other's current value. An initial 60 with a maximum of
    // 30 ends as 60 for both.
    if (up.retryMaxSeconds < up.retryInitialSeconds) {
        errors.Add(file, "/analyticsUpload/retryMaxSeconds", "is less than retryInitialSeconds, which is used for both");
        up.retryMaxSeconds = up.retryInitialSeconds;
    }
}

ServiceSettings ServiceSettings::Load(const ContentSource& content, const std::filesystem::path& dataDir,
                                      ContentErrors& errors) {
    ServiceSettings s;
    // The test for a missing content file compares this text with "no such file", so it depends on
    // the exact wording that the content source gives.
    std::string why;
    // No file (a test's content in memory) means the built-in defaults, which are the shipped values.
    if (auto text = content.Read(kServiceSettingsFile, why))
        s.Apply(*text, kServiceSettingsFile, errors);
    else if (why != "no such file")
        errors.Add(kServiceSettingsFile, "", why + "; the built-in defaults are used");
    // With an empty folder the override name would be a relative path, looked up in the working
    // directory.
    if (!dataDir.empty()) {
        const auto file = dataDir / kServiceSettingsOverrideFile;
        // Having no override file is normal and stays silent; one that exists but can't be read is
        // reported.
        bool missing = false;
        if (auto text = ReadSmallFile(file, kMaxSettingsBytes, why, &missing))
            s.Apply(*text, file.string(), errors);
        else if (!missing)
            errors.Add(file.string(), "", why);
    }
    return s;
}

// Problems don't stop the load: each becomes a log line, and the settings are returned with
// whatever was accepted.
ServiceSettings ServiceSettings::LoadFor(World& world) {
    ContentErrors errors;
    ServiceSettings settings = Load(world.Service<ContentLibrary>().source(), DataDir(), errors);
    for (const auto& line : errors.lines()) Debug::LogError("service settings: " + line);
    return settings;
}

void ServiceSettings::SetDataDir(std::filesystem::path dir) { DataDirSlot() = std::move(dir); }
const std::filesystem::path& ServiceSettings::DataDir() { return DataDirSlot(); }

}  // namespace engine
