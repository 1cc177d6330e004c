#pragma once
// A world with the remote configuration service pointed at throw-away content and data folders,
// and fetch and activate driven to their completions frame by frame.
#include <chrono>
#include <optional>
#include <string>

#include "engine/sdk/HttpClientTestServer.h"
#include "engine/sdk/RemoteConfig.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace testsupport {

class RemoteConfigFixture : public WorldTest {
protected:
    ~RemoteConfigFixture() override { world.reset(); }  // the worker finishes before the folders go

    /// The world's remote configuration service.
    engine::RemoteConfig& rc() { return engine::RemoteConfig::Of(*world); }

    /// Options for `url` in this test's folders: short timeouts, no fetch limit, the real clock.
    engine::RemoteConfigOptions Options(const std::string& url) const {
        engine::RemoteConfigOptions o;
        o.url = url;
        o.contentDir = content.path();
        o.dataDir = data.path();
        o.timeoutSeconds = 0.3;
        o.connectTimeoutSeconds = 0.3;
        o.maxFetchesPerHour = 0;
        return o;
    }
    /// A URL on 127.0.0.1 that nothing listens on.
    static std::string ClosedUrl(const std::string& path) { return LoopbackHttpServer::ClosedUrl(path); }

    /// Fetches and steps frames until the completion comes; empty if it never does.
    std::optional<engine::FetchTaskState> Fetch(std::chrono::seconds expiry = std::chrono::seconds(0)) {
        std::optional<engine::FetchTaskState> got;
        rc().FetchAsync(nullptr, expiry, [&](engine::FetchTaskState t) { got = t; });
        PumpUntil([&] { return got.has_value(); }, [&] { StepFrames(1); });
        return got;
    }
    /// Activates and steps frames until the completion comes; empty if it never does.
    std::optional<bool> Activate() {
        std::optional<bool> got;
        rc().ActivateAsync(nullptr, [&](bool changed) { got = changed; });
        PumpUntil([&] { return got.has_value(); }, [&] { StepFrames(1); });
        return got;
    }

    TempDir content, data;
};

}  // namespace testsupport
