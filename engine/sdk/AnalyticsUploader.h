#pragma once
// Sends analytics events to a collector in batches, over HTTP, without ever blocking a frame.
//
// Every event handed in is appended to the open batch on disk before Enqueue returns, however
// long a send takes (a send never holds the file), so a kill loses no event that was logged.
// The open batch is sealed when it holds batchSize events (more after a spell of a refusing
// disk, whose events wait in memory meanwhile) or flushInterval after its first event, and
// sealed batches wait on disk, oldest first, until the collector accepts them. A batch is
// POSTed as {"batch": "<install id>-<number>", "events": [...]} with the same id in the
// "X-Batch-Id" header; the collector's 2xx answer is its acceptance, after which the batch is
// deleted and never sent again. A batch sent again after a crash between acceptance and
// deletion carries the same id, so the collector can drop the copy.
//
// Failures retry with exponential back-off (jittered, capped). A 4xx answer other than 401,
// 403, 408 and 429 means the collector will never take that batch: it is moved to
// "rejected/" (kept, not deleted) and the queue goes on. The queue is capped at
// maxQueuedBatches; beyond it the oldest batch is dropped with an error line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/LineFile.h"
#include "engine/sdk/HttpClient.h"

namespace engine {

struct AnalyticsUploadSettings;

/// Where batches go and the limits of sending them.
struct AnalyticsUploaderOptions {
    /// http:// or https://.
    std::string collectorUrl;
    /// Bearer token; never logged.
    std::string key;
    /// The on-disk queue (created if missing).
    std::filesystem::path queueDir;
    int batchSize = 50;
    double flushIntervalSeconds = 30;
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 5;
    double retryInitialSeconds = 2;
    double retryMaxSeconds = 300;
    int maxQueuedBatches = 2000;
    /// The HTTP implementation; libcurl when empty.
    std::shared_ptr<HttpClient> http;

    /// The options the settings describe, with the queue in `queueDir`.
    static AnalyticsUploaderOptions FromSettings(const AnalyticsUploadSettings& settings,
                                                 const std::filesystem::path& queueDir);
};

/// The queue folder inside the player's data directory.
inline constexpr const char* kAnalyticsQueueDir = "analytics-queue";

class AnalyticsUploader {
public:
    /// Starts the worker; nullptr with why when the URL is not http(s) or the queue folder
    /// cannot be made.
    static std::shared_ptr<AnalyticsUploader> Create(AnalyticsUploaderOptions options, std::string& whyNot);
    /// The uploader the settings ask for, queueing in dataDir/analytics-queue; nullptr when
    /// the upload is off or cannot start (then one error line says why).
    static std::shared_ptr<AnalyticsUploader> StartFromSettings(const AnalyticsUploadSettings& settings,
                                                                const std::filesystem::path& dataDir);
    /// Stops the worker at once (a transfer in flight is aborted); queued events stay on disk
    /// for the next run.
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// Queues one event (a JSON object, one line): it is on disk when this returns (or waits in
    /// memory while the disk refuses it); never waits on the network.
    void Enqueue(std::string eventJson);
    /// Seals the open batch now instead of waiting for the flush interval.
    void Flush();
    /// Writes the worker's diagnostics to the debug log; main thread only (the log is not
    /// safe from other threads).
    void PumpLog();

    /// What has happened so far (this run).
    struct Stats {
        int acceptedBatches = 0;
        int acceptedEvents = 0;
        int failedAttempts = 0;
        int rejectedBatches = 0;
        int droppedBatches = 0;
        /// Sealed batches waiting on disk.
        int queuedBatches = 0;
        /// Events not yet in a sealed batch.
        int openEvents = 0;
    };
    Stats stats() const;
    /// This installation's id (the prefix of every batch id).
    std::string installId() const;

private:
    explicit AnalyticsUploader(AnalyticsUploaderOptions options);
    using Steady = std::chrono::steady_clock;

    void Run();
    bool Startup();
    // Under fileMutex_.
    void TakeWritten(size_t waitingBefore, size_t added, uint64_t droppedBefore);
    void Seal();
    bool Reserve(uint64_t upTo);
    void SendOldest();
    void Note(bool error, std::string line);
    std::filesystem::path BatchFile(uint64_t number) const;

    AnalyticsUploaderOptions options_;
    std::shared_ptr<HttpClient> http_;
    std::atomic<bool> abort_{false};

    // The open batch and the batch numbers; taken before mutex_ when both are needed.
    std::mutex fileMutex_;
    LineFile open_;
    int openCount_ = 0;  // events of the open batch that are on disk
    Steady::time_point openSince_{};
    uint64_t nextBatch_ = 1;
    // The state file lets numbers below this be taken without writing it again, so that
    // sealing a batch seldom waits on a flush to disk.
    uint64_t reservedUpTo_ = 1;
    bool leftoverOpen_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool flushRequested_ = false;
    bool poked_ = false;
    Stats stats_;
    std::vector<std::pair<bool, std::string>> log_;
    std::deque<uint64_t> batches_;
    uint64_t inFlight_ = 0;  // the batch being sent (never dropped meanwhile); 0: none

    // Worker only.
    std::string installId_;
    Steady::time_point nextAttempt_{};
    double backoff_ = 0;
    int failureStreak_ = 0;
    uint64_t jitterState_ = 0;

    std::thread worker_;
};

}  // namespace engine
