#pragma once
// What the analytics upload tests share: a quick-retrying uploader, the loopback collectors'
// record of the batches they took, and the event names the game wrote to its local log.
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdk/AnalyticsUploader.h"
#include "engine/sdk/HttpClientTestServer.h"

namespace testsupport {

/// Uploader options with batches of `batchSize` sealed only when full or on Flush() (so each
/// test knows its batches exactly) and retries a few hundredths of a second apart.
inline engine::AnalyticsUploaderOptions QuickUploaderOptions(const std::string& url, const std::filesystem::path& queue,
                                                             int batchSize, double timeoutSeconds) {
    engine::AnalyticsUploaderOptions o;
    o.collectorUrl = url;
    o.queueDir = queue;
    o.batchSize = batchSize;
    o.flushIntervalSeconds = 3600;
    o.timeoutSeconds = timeoutSeconds;
    o.connectTimeoutSeconds = 0.3;
    o.retryInitialSeconds = 0.01;
    o.retryMaxSeconds = 0.04;
    return o;
}

/// A collector URL on 127.0.0.1 that nothing listens on.
inline std::string ClosedCollectorUrl() { return LoopbackHttpServer::ClosedUrl("/"); }

/// The "event" names of a JSON-lines analytics log, in the order they were written.
inline std::vector<std::string> LoggedEventNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) names.push_back(nlohmann::json::parse(line).at("event"));
    return names;
}

/// The batches a test collector took, by batch id, in the order they came. Locked: the
/// collector adds on the server's thread while the test reads.
class AcceptedBatches {
public:
    /// What becomes of a batch whose id came before (it is counted as a repeat either way).
    enum class Repeats {
        Keep,  // kept again, so a resend shows in every figure
        Drop,  // dropped, as a real collector keyed on the batch id does
    };
    explicit AcceptedBatches(Repeats repeats) : repeats_(repeats) {}

    /// Takes the event names of a batch's "events" array.
    void Take(const std::string& id, const nlohmann::json& events) {
        std::lock_guard lock(mutex_);
        if (events_.count(id)) {
            ++repeated_;
            if (repeats_ == Repeats::Drop) return;
        }
        for (const auto& e : events) events_[id].push_back(e.at("event").get<std::string>());
        order_.push_back(id);
    }
    /// Every kept event name, batch after batch in the order the batches came.
    std::vector<std::string> EventsInOrder() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& id : order_) out.insert(out.end(), events_.at(id).begin(), events_.at(id).end());
        return out;
    }
    /// How many event names are kept.
    int EventCount() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [id, names] : events_) n += static_cast<int>(names.size());
        return n;
    }
    /// The ids of the kept batches in the order they came.
    std::vector<std::string> ids() const {
        std::lock_guard lock(mutex_);
        return order_;
    }
    /// How many batches came under an id that came before.
    int repeats() const {
        std::lock_guard lock(mutex_);
        return repeated_;
    }

private:
    const Repeats repeats_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> events_;
    std::vector<std::string> order_;
    int repeated_ = 0;
};

}  // namespace testsupport
