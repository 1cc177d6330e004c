#pragma once
// Settings of the ad mediation service: the application keys and how the local simulated
// network behaves. Read once, when the world's AdMediationService is first used, from the
// content file config/AdMediation.json. Keys live only there (never in code, never logged).
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class ContentErrors;
class ContentSource;

/// The content path of the settings file.
inline constexpr const char* kAdMediationSettingsFile = "config/AdMediation.json";

struct AdMediationSettings {
    /// Application keys by platform; the phone keys are empty until read from the settings file.
    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string appKeyUnexpected = "unexpected_platform";

    // --- the simulated network ---
    /// Share of loads that get an advertisement (0..1).
    double fillRate = 1.0;
    /// Real seconds from a load request to its outcome.
    double loadLatency = 1.0;
    /// Real seconds a full-screen advertisement lasts.
    double adLength = 5.0;
    /// What one impression earns, in USD.
    double revenuePerImpression = 0.01;
    /// Injected faults, each a share of the requests (0..1): a load that fails outright, a
    /// show that fails, a rewarded video the viewer closes before its reward.
    double loadFailureRate = 0.0;
    double showFailureRate = 0.0;
    double closeBeforeRewardRate = 0.0;
    /// Seed of the network's own random source (the game's shared sequence is left alone).
    int64_t seed = 1;
    /// The network named in impressions.
    std::string networkName = "local";

    /// Reads the settings from JSON text over the defaults. Each fault (malformed text, an
    /// unknown setting, a value of the wrong type or out of range) is one "file: path: reason"
    /// line in errors and leaves that setting at its default; the lines never quote a value.
    static AdMediationSettings Read(std::string_view json, std::string_view file, ContentErrors& errors);
    /// Reads the settings file from content; each fault is one error line and keeps that
    /// setting's default, so one bad value does not switch advertisements off.
    static AdMediationSettings Load(const ContentSource& source);
};

}  // namespace engine
