// The service settings file (services.json in the data directory, config/Services.json in
// content) applied over the defaults: every fault is an error line and keeps that field's
// default; nothing crashes, and the values that come out stay inside their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/data/ContentErrors.h"
#include "engine/sdk/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ServiceSettings settings;
    engine::ContentErrors errors;
    settings.Apply(text, "services.json", errors);
    // Applying the same file again changes nothing further (its faults may differ: a value
    // the first pass mended, such as a retry limit below its start, is fine the second time).
    engine::ServiceSettings again = settings;
    engine::ContentErrors errorsAgain;
    again.Apply(text, "services.json", errorsAgain);
    if (again.remoteConfig.url != settings.remoteConfig.url ||
        again.analyticsUpload.batchSize != settings.analyticsUpload.batchSize ||
        again.analyticsUpload.retryMaxSeconds != settings.analyticsUpload.retryMaxSeconds ||
        again.remoteConfig.maxResponseBytes != settings.remoteConfig.maxResponseBytes ||
        again.attribution.appToken != settings.attribution.appToken)
        std::abort();
    // Keys never reach a log: with a key's text swapped for other letters of the same length,
    // the error lines must stay exactly the same (a plain search would trip over keys such as
    // "unknown", which the messages hold themselves). The swap is made on the key's string as
    // the file writes it, quotes included, and only where that string is the key verbatim (a
    // key written with escapes, "\/abc", has other text in the file than in memory); a swap
    // that did not change exactly that key proves nothing and is skipped.
    const std::pair<const std::string*, std::string (*)(const engine::ServiceSettings&)> keys[] = {
        {&settings.remoteConfig.key, [](const engine::ServiceSettings& s) { return s.remoteConfig.key; }},
        {&settings.analyticsUpload.key, [](const engine::ServiceSettings& s) { return s.analyticsUpload.key; }},
    };
    for (const auto& [key, read] : keys) {
        if (key->empty() || key->find_first_of("\"\\Q") != std::string::npos) continue;
        const std::string quoted = "\"" + *key + "\"";
        const size_t at = text.find(quoted);
        if (at == std::string_view::npos || text.find(quoted, at + 1) != std::string_view::npos) continue;
        std::string swapped(text);
        swapped.replace(at + 1, key->size(), std::string(key->size(), 'Q'));
        engine::ServiceSettings other;
        engine::ContentErrors otherErrors;
        other.Apply(swapped, "services.json", otherErrors);
        if (read(other) != std::string(key->size(), 'Q')) continue;
        if (otherErrors.lines() != errors.lines()) std::abort();
    }
    return 0;
}
