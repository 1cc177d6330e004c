/*
 * Moves events to an HTTP collector through files, so that they outlive a slow network or a
 * restart. Enqueue appends to the open file, Seal renames it to a numbered batch file, and the
 * worker in Run has SendOldest post the oldest one. fileMutex_ covers the open file and the
 * numbering, mutex_ the batch list, flags, counters and log; mutex_ is not held during disk or
 * network work. Startup must finish before the worker thread exists, since it touches most of this
 * without locks.
 */
#include "engine/sdk/AnalyticsUploader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <fstream>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/sdk/ServiceFiles.h"
#include "engine/sdk/ServiceSettings.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kStateFile = "state.json";
constexpr const char* kOpenFile = "open.jsonl";
constexpr const char* kRejectedDir = "rejected";
constexpr size_t kMaxBatchFileBytes = 16u << 20;
constexpr size_t kMaxStateBytes = 4096;
// Batch numbers the state file holds in reserve; a run that ends skips what it did not use.
constexpr uint64_t kReservedNumbers = 16;

// Compares before adding, because unsigned addition wraps: with a = max - 5 and b = 16, a exceeds
// max - 16 and the result is max instead of 10.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

std::string RandomHex(size_t bytes) {
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        const unsigned v = rd() & 0xffu;
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// The installation id is pasted unescaped into the JSON body and a header, so an id read from disk
// must pass this test. An empty string fails, which covers a state file without a usable id.
bool IsHex(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// "batch-000000000042.jsonl" -> 42; every number a batch can have (up to 20 digits) reads back.
bool ParseBatchName(const std::string& name, uint64_t& number) {
    if (!name.starts_with("batch-") || !name.ends_with(".jsonl") || name.size() <= 12) return false;
    const char* first = name.data() + 6;
    const char* last = name.data() + name.size() - 6;
    if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return false;
    const auto [end, ec] = std::from_chars(first, last, number);
    return ec == std::errc{} && end == last;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// Retrying helps only where the collector may answer differently later.
bool Retriable(long status) { return status >= 500 || status == 401 || status == 403 || status == 408 || status == 429; }

}  // namespace

AnalyticsUploaderOptions AnalyticsUploaderOptions::FromSettings(const AnalyticsUploadSettings& s, const fs::path& queueDir) {
    AnalyticsUploaderOptions o;
    o.collectorUrl = s.collectorUrl;
    o.key = s.key;
    o.queueDir = queueDir;
    o.batchSize = static_cast<int>(s.batchSize);
    o.flushIntervalSeconds = s.flushIntervalSeconds;
    o.timeoutSeconds = s.timeoutSeconds;
    o.connectTimeoutSeconds = s.connectTimeoutSeconds;
    o.retryInitialSeconds = s.retryInitialSeconds;
    o.retryMaxSeconds = s.retryMaxSeconds;
    o.maxQueuedBatches = static_cast<int>(s.maxQueuedBatches);
    return o;
}

// The clamps carry later code: with at least one batch allowed, Seal's trimming loop cannot empty
// the list that SendOldest is about to read.
AnalyticsUploader::AnalyticsUploader(AnalyticsUploaderOptions options) : options_(std::move(options)) {
    http_ = options_.http ? options_.http : MakeHttpClient();
    options_.batchSize = std::max(1, options_.batchSize);
    options_.maxQueuedBatches = std::max(1, options_.maxQueuedBatches);
    options_.retryMaxSeconds = std::max(options_.retryMaxSeconds, options_.retryInitialSeconds);
    jitterState_ = std::random_device{}() | 1u;
}

// The thread is started last, so nothing else touches the object while Startup loads its state,
// and a failed step destroys an object with no thread to join.
std::shared_ptr<AnalyticsUploader> AnalyticsUploader::Create(AnalyticsUploaderOptions options, std::string& whyNot) {
#ifdef __EMSCRIPTEN__
    // Its worker blocks on HTTP, which the browser build cannot do: events stay in the local file.
    whyNot = "the browser build does not upload analytics";
    return nullptr;
#endif
    if (!IsHttpUrl(options.collectorUrl)) {
        whyNot = "the collector URL \"" + RedactUrl(options.collectorUrl) + "\" is not http:// or https://";
        return nullptr;
    }
    std::shared_ptr<AnalyticsUploader> up(new AnalyticsUploader(std::move(options)));
    std::error_code ec;
    fs::create_directories(up->options_.queueDir, ec);
    if (ec) {
        whyNot = "cannot create the queue folder " + up->options_.queueDir.string() + ": " + ec.message();
        return nullptr;
    }
    if (!up->Startup()) {
        whyNot = up->log_.empty() ? "the queue cannot be used" : up->log_.back().second;
        return nullptr;
    }
    // The worker gets a raw pointer: a shared_ptr held by the thread would keep the object alive,
    // and the destructor that ends the thread would not run.
    up->worker_ = std::thread([raw = up.get()] { raw->Run(); });
    return up;
}

std::shared_ptr<AnalyticsUploader> AnalyticsUploader::StartFromSettings(const AnalyticsUploadSettings& settings,
                                                                        const fs::path& dataDir) {
    if (!settings.enabled) return nullptr;
    std::string why;
    if (dataDir.empty()) why = "no data directory for the queue";
    auto up = why.empty() ? Create(AnalyticsUploaderOptions::FromSettings(settings, dataDir / kAnalyticsQueueDir), why)
                          : nullptr;
    if (!up) Debug::LogError("analytics upload: " + why + "; events are written to the file only");
    return up;
}

// abort_ is the flag SendOldest hands to the HTTP client, so it goes first to end a transfer.
// stopping_ is set under mutex_ so that the worker cannot test its wait condition, miss the change
// and sleep through the notify.
AnalyticsUploader::~AnalyticsUploader() {
    abort_ = true;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

fs::path AnalyticsUploader::BatchFile(uint64_t number) const {
    char name[48];
    std::snprintf(name, sizeof name, "batch-%012llu.jsonl", static_cast<unsigned long long>(number));
    return options_.queueDir / name;
}

// Takes mutex_, which is not recursive, so callers must have released it; holding fileMutex_ is
// fine.
void AnalyticsUploader::Note(bool error, std::string line) {
    std::lock_guard lock(mutex_);
    // Bounded: a collector down for days must not grow the list without limit.
    if (log_.size() < 256) log_.emplace_back(error, "analytics upload: " + std::move(line));
}

void AnalyticsUploader::PumpLog() {
    std::vector<std::pair<bool, std::string>> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(log_);
    }
    for (const auto& [error, line] : lines) error ? Debug::LogError(line) : Debug::Log(line);
}

AnalyticsUploader::Stats AnalyticsUploader::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// Read without a lock: the id is set in Startup, before the worker thread exists, and does not
// change afterwards.
std::string AnalyticsUploader::installId() const { return installId_; }

void AnalyticsUploader::Enqueue(std::string eventJson) {
    {
        std::lock_guard lock(mutex_);
        ++stats_.openEvents;
    }
    {
        std::lock_guard files(fileMutex_);
        const size_t waiting = open_.waitingLines();
        const uint64_t dropped = open_.droppedLines();
        const LineFile::Change change = open_.Append(eventJson);
        if (change.failed) Note(true, "cannot write " + open_.path().string() + " (" + change.error + "); events wait in memory");
        if (change.recovered)
            Note(false, open_.path().string() + " can be written again; " + std::to_string(change.dropped) +
                            " events could not wait and are not uploaded");
        TakeWritten(waiting, 1, dropped);
        // Sealed here, not by the worker, which may be in a send for seconds.
        if (openCount_ >= options_.batchSize) Seal();
    }
    {
        std::lock_guard lock(mutex_);
        poked_ = true;
    }
    wake_.notify_one();
}

// Derives how many events reached the disk from the counts around an Append or Retry. With 3
// waiting, 1 added, none waiting afterwards and 1 dropped, 3 + 1 - 0 - 1 = 3 landed; if the disk
// still refuses, 3 + 1 - 4 - 0 = 0. The first event to land starts the flush interval. Dropped
// events leave openEvents here because no Seal will subtract them.
void AnalyticsUploader::TakeWritten(size_t waitingBefore, size_t added, uint64_t droppedBefore) {
    const uint64_t dropped = open_.droppedLines() - droppedBefore;
    const size_t landed = waitingBefore + added - open_.waitingLines() - static_cast<size_t>(dropped);
    if (landed > 0 && openCount_ == 0) openSince_ = Steady::now();
    openCount_ += static_cast<int>(landed);
    if (dropped > 0) {
        std::lock_guard lock(mutex_);
        stats_.openEvents -= static_cast<int>(dropped);
    }
}

// Writes the id along with the limit, since the file is replaced as a whole. reservedUpTo_ moves
// only after a successful write, so a failure leaves the earlier reserve in force. With nextBatch_
// at 10 the file says 26, and batches 10 to 25 need no further write; Run renews the reserve once
// fewer than 8 are left.
bool AnalyticsUploader::Reserve(uint64_t upTo) {
    std::string why;
    if (!WriteFileAtomically(options_.queueDir / kStateFile,
                             nlohmann::json{{"installId", installId_}, {"nextBatch", upTo}}.dump(), why)) {
        Note(true, why);
        return false;
    }
    reservedUpTo_ = upTo;
    return true;
}

void AnalyticsUploader::Flush() {
    {
        std::lock_guard lock(mutex_);
        flushRequested_ = true;
    }
    wake_.notify_one();
}

// Runs before the worker starts: the state, the batches waiting, and a leftover open batch.
bool AnalyticsUploader::Startup() {
    const fs::path stateFile = options_.queueDir / kStateFile;
    std::string why;
    bool missing = false;
    if (auto text = ReadSmallFile(stateFile, kMaxStateBytes, why, &missing)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("installId") && j["installId"].is_string() && j.contains("nextBatch") &&
            j["nextBatch"].is_number_unsigned()) {
            installId_ = j["installId"].get<std::string>();
            nextBatch_ = j["nextBatch"].get<uint64_t>();
        }
        if (!IsHex(installId_)) {
            installId_.clear();
            Note(true, stateFile.string() + " is broken; a new installation id is made");
        }
    } else if (!missing) {
        // A state file that exists but cannot be read stops the start: going on would make a new
        // id and overwrite the old one.
        Note(true, why);
        return false;
    }
    if (installId_.empty()) installId_ = RandomHex(16);

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.queueDir, ec)) {
        uint64_t n = 0;
        if (entry.is_regular_file() && ParseBatchName(entry.path().filename().string(), n)) batches_.push_back(n);
    }
    std::sort(batches_.begin(), batches_.end());
    // Never reuse a number still on disk, even when the state file was lost.
    if (!batches_.empty()) nextBatch_ = std::max(nextBatch_, SaturatingAdd(batches_.back(), 1));
    // 0 is kept free because inFlight_ uses it for no batch.
    nextBatch_ = std::max<uint64_t>(nextBatch_, 1);
    if (!Reserve(SaturatingAdd(nextBatch_, kReservedNumbers))) return false;
    // The last run's open batch may end in a half-written line: seal it as it is, so that
    // new events start a fresh file (a broken line is skipped when the batch is sent).
    if (fs::exists(options_.queueDir / kOpenFile, ec) && fs::file_size(options_.queueDir / kOpenFile, ec) > 0) {
        // Seal does nothing at a count of 0, so 1 is enough to make it run, however many events
        // the file holds. leftoverOpen_ keeps that 1 out of openEvents, which counts this run's
        // events.
        openCount_ = 1;
        leftoverOpen_ = true;
        Seal();
    }
    if (!open_.Reset(options_.queueDir / kOpenFile, &why)) Note(true, why + "; events wait in memory");
    stats_.queuedBatches = static_cast<int>(batches_.size());
    return true;
}

// Turns the open file into the next numbered batch. The caller holds fileMutex_, except Startup,
// which runs alone. If the reservation or the rename fails, openCount_ and nextBatch_ stay as they
// are, so a later call tries again.
void AnalyticsUploader::Seal() {
    if (openCount_ == 0) return;
    const uint64_t number = nextBatch_;
    // The number is spent before the file takes it: a crash in between skips a number,
    // never gives two batches the same one.
    if (number >= reservedUpTo_ && !Reserve(SaturatingAdd(number, kReservedNumbers))) return;
    open_.Close();
    std::error_code ec;
    // Rename replaces an existing target on POSIX systems, which is why a number must not repeat
    // while its batch is on disk.
    fs::rename(options_.queueDir / kOpenFile, BatchFile(number), ec);
    if (ec) {
        Note(true, "cannot seal a batch: " + ec.message());
        return;
    }
    nextBatch_ = SaturatingAdd(number, 1);
    const int sealed = leftoverOpen_ ? 0 : openCount_;
    leftoverOpen_ = false;
    openCount_ = 0;
    std::vector<uint64_t> dropped;
    {
        std::lock_guard lock(mutex_);
        batches_.push_back(number);
        // With a cap of 2, batch 5 being sent, 6 waiting and 7 just sealed, 6 is dropped; with no
        // send in progress it would be 5.
        while (static_cast<int>(batches_.size()) > options_.maxQueuedBatches) {
            // The batch being sent stays: its answer is about to delete or keep it.
            auto oldest = batches_.begin();
            if (*oldest == inFlight_ && batches_.size() > 1) ++oldest;
            dropped.push_back(*oldest);
            batches_.erase(oldest);
        }
        stats_.droppedBatches += static_cast<int>(dropped.size());
        stats_.queuedBatches = static_cast<int>(batches_.size());
        stats_.openEvents -= sealed;
        poked_ = true;
    }
    for (const uint64_t oldest : dropped) {
        fs::remove(BatchFile(oldest), ec);
        Note(true, "the queue holds more than " + std::to_string(options_.maxQueuedBatches) + " batches; batch " +
                       std::to_string(oldest) + " is dropped");
    }
    wake_.notify_one();
}

// Sends the front batch, then deletes it, moves it to the rejected folder or keeps it for a retry.
// Runs on the worker and needs a non-empty batches_: Run checks that just before, and Seal on
// another thread never removes the last entry.
void AnalyticsUploader::SendOldest() {
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = inFlight_ = batches_.front();
    }
    const fs::path file = BatchFile(number);
    std::string why;
    auto text = ReadSmallFile(file, kMaxBatchFileBytes, why);
    // Clears inFlight_ on every way out. It is declared before the locks further down, so those
    // are released first and its destructor can take mutex_ without a deadlock.
    struct Landed {
        AnalyticsUploader& up;
        ~Landed() {
            std::lock_guard lock(up.mutex_);
            up.inFlight_ = 0;
        }
    } landed{*this};
    auto forget = [&] {
        std::lock_guard lock(mutex_);
        batches_.erase(std::remove(batches_.begin(), batches_.end(), number), batches_.end());
        stats_.queuedBatches = static_cast<int>(batches_.size());
    };
    // The file keeps its name, so the next run's Startup lists it again.
    if (!text) {
        Note(true, "batch " + std::to_string(number) + " cannot be read (" + why + "); it is left on disk");
        forget();
        return;
    }
    const std::string id = installId_ + "-" + std::to_string(number);
    std::string body = "{\"batch\":\"" + id + "\",\"events\":[";
    int events = 0, broken = 0;
    size_t start = 0;
    // A last line without a newline ends at the end of the text. Each line is checked because it
    // is pasted into the body as it stands, and one bad line would spoil the whole array: {"a":1},
    // {"b" and {"c":3} give [{"a":1},{"c":3}] with broken at 1.
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const std::string_view line(text->data() + start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (!nlohmann::json::accept(line)) {
            ++broken;
            continue;
        }
        if (events++ > 0) body += ',';
        body += line;
    }
    body += "]}";
    if (broken > 0) Note(true, "batch " + std::to_string(number) + ": " + std::to_string(broken) + " broken lines skipped");
    std::error_code ec;
    if (events == 0) {
        fs::remove(file, ec);
        forget();
        return;
    }

    HttpRequest req;
    req.method = "POST";
    req.url = options_.collectorUrl;
    req.body = std::move(body);
    req.timeoutSeconds = options_.timeoutSeconds;
    req.connectTimeoutSeconds = options_.connectTimeoutSeconds;
    req.maxResponseBytes = 64 * 1024;
    req.cancel = &abort_;
    req.headers = {"Content-Type: application/json", "X-Batch-Id: " + id};
    if (!options_.key.empty()) req.headers.push_back("Authorization: Bearer " + options_.key);
    const HttpResponse answer = http_->Send(req);
    if (answer.outcome == HttpOutcome::Canceled) return;  // shutting down; the batch stays queued

    // If deleting fails, the batch is still forgotten and not sent again in this run, but the next
    // Startup finds the file and queues it under the same id.
    if (answer.ok()) {
        fs::remove(file, ec);
        if (ec) Note(true, "batch " + std::to_string(number) + " was accepted but cannot be deleted: " + ec.message());
        forget();
        if (failureStreak_ > 0)
            Note(false, "the collector accepts again after " + std::to_string(failureStreak_) + " failed attempts");
        failureStreak_ = 0;
        backoff_ = 0;
        std::lock_guard lock(mutex_);
        ++stats_.acceptedBatches;
        stats_.acceptedEvents += events;
        return;
    }
    const bool answered = answer.outcome == HttpOutcome::Answered;
    // Startup does not look into subfolders, so a batch moved here is not queued again. Other
    // failures, such as no answer, a 5xx or a 3xx, go on to the back-off.
    if (answered && answer.status >= 400 && answer.status < 500 && !Retriable(answer.status)) {
        fs::create_directories(options_.queueDir / kRejectedDir, ec);
        fs::rename(file, options_.queueDir / kRejectedDir / file.filename(), ec);
        Note(true, "the collector refused batch " + std::to_string(number) + " (" + answer.error + "); it is kept in " +
                       (options_.queueDir / kRejectedDir).string());
        forget();
        std::lock_guard lock(mutex_);
        ++stats_.rejectedBatches;
        return;
    }
    // Back-off: doubling from the first wait, capped, with "equal jitter" (half fixed, half
    // random) so that many phones coming back online do not all retry at the same moment.
    backoff_ = backoff_ == 0 ? options_.retryInitialSeconds : std::min(options_.retryMaxSeconds, backoff_ * 2);
    // A linear congruential step; its top 53 bits, better mixed than the low ones, fit a double
    // exactly and put unit in [0, 1). At a back-off of 8 and a unit of 0.5 the wait is 8 * 0.75 =
    // 6 seconds.
    jitterState_ = jitterState_ * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = static_cast<double>(jitterState_ >> 11) / static_cast<double>(1ull << 53);
    const double wait = backoff_ * (0.5 + 0.5 * unit);
    // Holds up the whole queue, not just this batch, so batches keep their order.
    nextAttempt_ = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(wait));
    if (failureStreak_++ == 0)
        Note(false, "batch " + std::to_string(number) + " not accepted (" + answer.error + "); retrying in " +
                        Seconds(wait) + ", then with back-off");
    std::lock_guard lock(mutex_);
    ++stats_.failedAttempts;
}

// Each round looks at the open batch, sleeps until something is due or a flag is set, seals if
// needed, then sends until the queue is empty, a failure moves nextAttempt_ ahead, or a flush or
// stop comes in.
void AnalyticsUploader::Run() {
    const auto interval = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(options_.flushIntervalSeconds));
    for (;;) {
        bool open = false;
        Steady::time_point since{};
        {
            // A snapshot, since fileMutex_ must not be taken while holding mutex_. An event
            // arriving after it sets poked_, so the wait below returns at once and the next round
            // sees it.
            std::lock_guard files(fileMutex_);
            open = openCount_ > 0 || open_.waitingLines() > 0;
            since = openSince_;
        }
        bool stop = false, flush = false;
        {
            std::unique_lock lock(mutex_);
            auto due = Steady::time_point::max();
            if (open) due = std::min(due, since + interval);
            if (!batches_.empty()) due = std::min(due, nextAttempt_);
            auto ready = [&] { return stopping_ || flushRequested_ || poked_; };
            // No deadline gets an untimed wait, as wait_until with time_point::max() can overflow
            // in libraries that convert it to another clock.
            if (due == Steady::time_point::max())
                wake_.wait(lock, ready);
            else
                wake_.wait_until(lock, due, ready);
            stop = stopping_;
            flush = flushRequested_;
            // Cleared under the lock the wait returned with, so a request made later stays set for
            // the next round.
            flushRequested_ = poked_ = false;
        }
        if (stop) return;  // the open batch stays on disk and is sealed by the next run
        {
            std::lock_guard files(fileMutex_);
            // Events that waited on a refusing disk go out without waiting for the next one.
            const size_t waiting = open_.waitingLines();
            const uint64_t dropped = open_.droppedLines();
            const LineFile::Change change = open_.Retry();
            if (change.recovered)
                Note(false, open_.path().string() + " can be written again; " + std::to_string(change.dropped) +
                                " events could not wait and are not uploaded");
            TakeWritten(waiting, 0, dropped);
            // Enqueue seals full batches itself; the size test here catches events that Retry has
            // just landed.
            if (openCount_ >= options_.batchSize || (openCount_ > 0 && flush) ||
                (openCount_ > 0 && Steady::now() - openSince_ >= interval))
                Seal();
            // Keeps numbers in reserve, so that Enqueue's seals do not wait on the disk.
            if (reservedUpTo_ - nextBatch_ < kReservedNumbers / 2) Reserve(SaturatingAdd(nextBatch_, kReservedNumbers));
        }
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                // abort_ is tested too because the destructor sets it before stopping_, and a
                // canceled send must not be started again in between.
                if (batches_.empty() || stopping_ || abort_ || Steady::now() < nextAttempt_) break;
                // A flush or a due open batch is seen to between sends.
                if (flushRequested_) break;
            }
            SendOldest();
        }
    }
}

}  // namespace engine
