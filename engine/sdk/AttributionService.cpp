/*
 * Starts a local attribution service and plays back its first session and an organic install
 * attribution. Start checks the token and queues the callbacks; the input-phase hook drains that
 * queue under the world's guard. Log lines go straight to the configured delegate, also guarded.
 */
#include "engine/sdk/AttributionService.h"

#include <cctype>

#include "engine/base/Debug.h"

namespace engine {
namespace {
constexpr int kHookOrder = 110;
}

AttributionService::AttributionService(World& world) : world_(world) {
    hook_ = world_.AddPhaseHook(
        FramePhase::Input,
        [this](float) { queue_.Drain([this](const std::function<void()>& fn) { world_.Guard(nullptr, "attribution", fn); }); },
        kHookOrder);
}

AttributionService::~AttributionService() { world_.RemovePhaseHook(hook_); }

bool AttributionService::ValidToken(const std::string& token) {
    if (token.size() != 12) return false;
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char c : token)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

void AttributionService::Log(AttributionLogLevel level, const std::string& line) {
    // Levels compare in declaration order: with logLevel Warn, an Info line is dropped and an
    // Error line passes.
    if (!config_ || level < config_->logLevel || config_->logLevel == AttributionLogLevel::Suppress) return;
    if (config_->logDelegate) world_.Guard(nullptr, "attribution log", [&] { config_->logDelegate(line); });
}

void AttributionService::Start(AttributionConfig config) {
    // Stored before the token check so that Log can reach the delegate when the token is refused.
    config_ = std::move(config);
    const bool production = config_->environment == AttributionEnvironment::Production;
    if (!ValidToken(config_->appToken)) {
        // A bad token also clears the flag left by an earlier successful start.
        started_ = false;
        Debug::LogError("attribution: the application token is not 12 lower-case letters and digits; not started");
        Log(AttributionLogLevel::Error, "[attribution] not started: malformed application token");
        return;
    }
    started_ = true;
    Log(AttributionLogLevel::Info, std::string("[attribution] started in ") + (production ? "production" : "sandbox") +
                                       " environment");
    // The callbacks are looked up in config_ when this runs, so a later Start replaces them even
    // for work already queued.
    queue_.Post([this] {
        Log(AttributionLogLevel::Verbose, "[attribution] first session tracked");
        if (config_->sessionSuccess) config_->sessionSuccess({"Session tracked", "local", "local-device", ""});
        if (config_->attributionChanged)
            config_->attributionChanged({"local0", "Organic", "Organic", "", "", "", "", "local-device"});
    });
}

void AttributionService::DeliverDeferredDeeplink(const std::string& link) {
    queue_.Post([this, link] {
        // Checked on delivery, so a link handed over before Start still arrives if a configuration
        // is set by then; otherwise it is dropped.
        if (config_ && config_->deferredDeeplink) config_->deferredDeeplink(link);
    });
}

}  // namespace engine
