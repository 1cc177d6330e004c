/*
 * Validates three shipped configuration files and collects their faults in one error list. Each
 * file is read from the content source, counted if present, and then parsed; a fault in one does
 * not stop the checks of the next. Only the first is mandatory, while the other two are reported
 * as unreadable unless the reason is that they do not exist.
 */
#include "engine/sdk/ConfigCheck.h"

#include "engine/data/ContentJson.h"
#include "engine/data/ContentSource.h"
#include "engine/sdk/AdMediationSettings.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/ServiceSettings.h"

namespace engine {

int CheckConfigFiles(const ContentSource& source, ContentErrors& errors,
                     const std::vector<RemoteValueRange>& remoteValues) {
    int files = 0;
    std::string why;
    // The game cannot start advertisements without this file, so it must be there.
    if (auto text = source.Read(kAdMediationSettingsFile, why)) {
        // Counted before parsing, so a present but faulty file is still included in the result.
        ++files;
        AdMediationSettings::Read(*text, kAdMediationSettingsFile, errors);
    } else {
        errors.Add(kAdMediationSettingsFile, "", why);
    }
    // The other two may be left out (built-in defaults, no remote values); when there, they
    // must be sound.
    if (auto text = source.Read(kServiceSettingsFile, why)) {
        ++files;
        ServiceSettings settings;
        settings.Apply(*text, kServiceSettingsFile, errors);
    } else if (why != "no such file") {
        // Reached for a file that exists but could not be read; the test relies on the exact
        // reason text Read gives for an absent one.
        errors.Add(kServiceSettingsFile, "", why);
    }
    if (auto text = source.Read(kRemoteConfigDocumentFile, why)) {
        ++files;
        auto doc = ParseSettingsJson(*text, kRemoteConfigDocumentFile, errors);
        if (doc && !doc->is_object()) {
            errors.Add(kRemoteConfigDocumentFile, "", "must be an object of remote values");
        } else if (doc) {
            for (const RemoteValueRange& range : remoteValues) {
                const auto it = doc->find(range.key);
                // A key missing from the document is accepted.
                if (it == doc->end()) continue;
                const auto v = RemoteWholeNumber(*it);
                // Both ends are inclusive: for a range of 1 to 10, the value 10 passes, while 11
                // or a value that is no whole number is reported.
                if (!v || *v < range.min || *v > range.max)
                    errors.Add(kRemoteConfigDocumentFile, JsonChild("", range.key),
                               "must be a whole number in " + std::to_string(range.min) + " .. " +
                                   std::to_string(range.max));
            }
        }
    } else if (why != "no such file") {
        errors.Add(kRemoteConfigDocumentFile, "", why);
    }
    return files;
}

}  // namespace engine
