/*
 * Delivers event lines to an HTTP collector in batches that survive restarts, using a folder as
 * the queue. Enqueue only stores a line in memory and wakes the worker, which appends it to the
 * open file, seals that file into a numbered batch when it is full, old enough or flushed, and
 * posts batches oldest first. A batch leaves the queue when it is accepted, refused for good,
 * unreadable, without valid events or pushed out by newer ones. mutex_ guards the incoming lines,
 * pending messages, statistics and wake-up flags; once started, the worker alone handles the open
 * batch and the batch list.
 */
#include "engine/sdk/AnalyticsUploader.h"

#include <algorithm>
#include <cstdio>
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

// Writes two digits per byte, high half first: 0xa7 becomes "a7", and 16 bytes give 32 characters.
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

// Accepts 1 to 64 lowercase digits, which covers what RandomHex(16) makes and rejects an empty or
// damaged id.
bool IsHex(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// "batch-000000000042.jsonl" -> 42
bool ParseBatchName(const std::string& name, uint64_t& number) {
    if (!name.starts_with("batch-") || !name.ends_with(".jsonl")) return false;
    // The prefix and the suffix are 6 characters each, hence 12 in total; "batch-.jsonl" leaves no
    // digits and is refused below.
    const std::string digits = name.substr(6, name.size() - 12);
    // With at most 19 digits the value stays below 2^64, so stoull cannot overflow and throw.
    if (digits.empty() || digits.size() > 19 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    number = std::stoull(digits);
    return true;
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

AnalyticsUploader::AnalyticsUploader(AnalyticsUploaderOptions options) : options_(std::move(options)) {
    http_ = options_.http ? options_.http : std::make_shared<CurlHttpClient>();
    // A batch must hold at least one event, or WriteIncoming would loop without ever taking a
    // line. Likewise, a queue limit of 0 would drop each batch as soon as it was sealed.
    options_.batchSize = std::max(1, options_.batchSize);
    options_.maxQueuedBatches = std::max(1, options_.maxQueuedBatches);
    options_.retryMaxSeconds = std::max(options_.retryMaxSeconds, options_.retryInitialSeconds);
    jitterState_ = std::random_device{}() | 1u;
}

std::shared_ptr<AnalyticsUploader> AnalyticsUploader::Create(AnalyticsUploaderOptions options, std::string& whyNot) {
    if (!IsHttpUrl(options.collectorUrl)) {
        whyNot = "the collector URL \"" + RedactUrl(options.collectorUrl) + "\" is not http:// or https://";
        return nullptr;
    }
    // From here on, a failure destroys the object before it has a worker, which is why the
    // destructor tests joinable().
    std::shared_ptr<AnalyticsUploader> up(new AnalyticsUploader(std::move(options)));
    std::error_code ec;
    fs::create_directories(up->options_.queueDir, ec);
    if (ec) {
        whyNot = "cannot create the queue folder " + up->options_.queueDir.string() + ": " + ec.message();
        return nullptr;
    }
    // Startup has to finish before the thread exists, because it fills the batch list and the
    // open-batch state without locking. On failure its last note becomes the reason.
    if (!up->Startup()) {
        whyNot = up->log_.empty() ? "the queue cannot be used" : up->log_.back().second;
        return nullptr;
    }
    // The thread gets a raw pointer on purpose: a shared one would keep the uploader alive from
    // its own worker, and the destructor that stops that worker would never run.
    up->worker_ = std::thread([raw = up.get()] { raw->Run(); });
    return up;
}

// Disabled upload returns null silently, while a failed start logs one error and returns null, so
// the caller can go on with the file alone.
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

AnalyticsUploader::~AnalyticsUploader() {
    // Raised before the join so that a request in progress can be cancelled instead of running to
    // its timeout.
    abort_ = true;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the worker cannot miss the change between testing its wait
        // condition and going to sleep.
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

// Collects messages for PumpLog to print, so the worker does not write to the debug log itself. It
// locks mutex_, so callers must not hold that mutex.
void AnalyticsUploader::Note(bool error, std::string line) {
    std::lock_guard lock(mutex_);
    // Bounded: a collector down for days must not grow the list without limit.
    if (log_.size() < 256) log_.emplace_back(error, "analytics upload: " + std::move(line));
}

// Takes the messages out under the lock and prints them after releasing it, so slow logging does
// not hold up the worker.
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

std::string AnalyticsUploader::installId() const { return installId_; }

void AnalyticsUploader::Enqueue(std::string eventJson) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(eventJson));
        ++stats_.openEvents;
    }
    wake_.notify_one();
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
    // A missing state file is normal on a first run and a broken one is replaced, but one that
    // exists and cannot be read stops the start.
    if (auto text = ReadSmallFile(stateFile, kMaxStateBytes, why, &missing)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("installId") && j["installId"].is_string() && j.contains("nextBatch") &&
            j["nextBatch"].is_number_unsigned()) {
            installId_ = j["installId"].get<std::string>();
            nextBatch_ = j["nextBatch"].get<uint64_t>();
        }
        // An id that was never read is empty and fails this test too, so malformed JSON and a bad
        // id take the same path. A batch number that was read is kept even when the id is
        // replaced.
        if (!IsHex(installId_)) {
            installId_.clear();
            Note(true, stateFile.string() + " is broken; a new installation id is made");
        }
    } else if (!missing) {
        Note(true, why);
        return false;
    }
    if (installId_.empty()) installId_ = RandomHex(16);

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options_.queueDir, ec)) {
        uint64_t n = 0;
        if (entry.is_regular_file() && ParseBatchName(entry.path().filename().string(), n)) batches_.push_back(n);
    }
    // Directory order is unspecified; sorting puts the oldest batch at the front, where both
    // sending and dropping take it.
    std::sort(batches_.begin(), batches_.end());
    // Never reuse a number still on disk, even when the state file was lost.
    if (!batches_.empty()) nextBatch_ = std::max(nextBatch_, batches_.back() + 1);
    if (!WriteFileAtomically(stateFile, nlohmann::json{{"installId", installId_}, {"nextBatch", nextBatch_}}.dump(), why)) {
        Note(true, why);
        return false;
    }
    // The last run's open batch may end in a half-written line: seal it as it is, so that
    // new events start a fresh file (a broken line is skipped when the batch is sent).
    if (fs::exists(options_.queueDir / kOpenFile, ec) && fs::file_size(options_.queueDir / kOpenFile, ec) > 0) {
        openCount_ = 1;
        leftoverOpen_ = true;
        Seal();
    }
    stats_.queuedBatches = static_cast<int>(batches_.size());
    return true;
}

// Appends lines to the open file and seals it each time it fills. With batchSize 20, 15 events
// already open and 30 arriving, the first pass writes 5 and seals, the second writes 20 and seals,
// and the third leaves 5 open.
void AnalyticsUploader::WriteIncoming(std::vector<std::string>& lines) {
    const fs::path file = options_.queueDir / kOpenFile;
    size_t i = 0;
    while (i < lines.size()) {
        std::ofstream out(file, std::ios::app | std::ios::binary);
        int written = 0;
        // Exactly batchSize events per batch, however the events arrive.
        while (i < lines.size() && openCount_ + written < options_.batchSize) {
            out << lines[i++] << '\n';
            ++written;
        }
        out.flush();
        if (!out) {
            // The events stay in the JSON-lines file; only their upload is lost.
            if (!reportedWriteFailure_) Note(true, "cannot write " + file.string() + "; events are not uploaded");
            reportedWriteFailure_ = true;
            // The index has already passed the lines of the failed write, so they are taken off
            // the open count and the loop goes on with the rest.
            std::lock_guard lock(mutex_);
            stats_.openEvents -= written;
            continue;
        }
        reportedWriteFailure_ = false;
        // The flush interval runs from the first event of a batch, so a steady trickle of later
        // events cannot keep postponing the upload.
        if (openCount_ == 0) openSince_ = Steady::now();
        openCount_ += written;
        out.close();
        if (openCount_ >= options_.batchSize) Seal();
    }
    lines.clear();
}

// Turns the open file into the next numbered batch: it records the following number, renames the
// file, then trims the queue to its limit.
void AnalyticsUploader::Seal() {
    if (openCount_ == 0) return;
    const uint64_t number = nextBatch_;
    std::string why;
    // The number is spent before the file takes it: a crash in between skips a number,
    // never gives two batches the same one.
    if (!WriteFileAtomically(options_.queueDir / kStateFile,
                             nlohmann::json{{"installId", installId_}, {"nextBatch", number + 1}}.dump(), why)) {
        Note(true, why);
        return;
    }
    nextBatch_ = number + 1;
    std::error_code ec;
    fs::rename(options_.queueDir / kOpenFile, BatchFile(number), ec);
    if (ec) {
        Note(true, "cannot seal a batch: " + ec.message());
        return;
    }
    batches_.push_back(number);
    // Events left from an earlier run were never added to openEvents, so nothing is subtracted for
    // them.
    const int sealed = leftoverOpen_ ? 0 : openCount_;
    leftoverOpen_ = false;
    openCount_ = 0;
    int dropped = 0;
    // The oldest batches go first: with a limit of 3 and batches 4, 5, 6 and 7, batch 4 is
    // deleted.
    while (static_cast<int>(batches_.size()) > options_.maxQueuedBatches) {
        const uint64_t oldest = batches_.front();
        batches_.pop_front();
        fs::remove(BatchFile(oldest), ec);
        Note(true, "the queue holds more than " + std::to_string(options_.maxQueuedBatches) + " batches; batch " +
                       std::to_string(oldest) + " is dropped");
        ++dropped;
    }
    // Locked only now because Note takes the same mutex inside the loop above; the drops are
    // counted locally until then.
    std::lock_guard lock(mutex_);
    stats_.droppedBatches += dropped;
    stats_.queuedBatches = static_cast<int>(batches_.size());
    stats_.openEvents -= sealed;
}

// Makes one attempt to deliver the front batch, so the list must not be empty. Afterwards the
// batch has either left the list through forget or stays in front, either for a later attempt or
// because of shutdown.
void AnalyticsUploader::SendOldest() {
    const uint64_t number = batches_.front();
    const fs::path file = BatchFile(number);
    std::string why;
    auto text = ReadSmallFile(file, kMaxBatchFileBytes, why);
    // Removes the batch from the list in memory only; each branch decides what happens to its
    // file.
    auto forget = [&] {
        batches_.pop_front();
        std::lock_guard lock(mutex_);
        stats_.queuedBatches = static_cast<int>(batches_.size());
    };
    if (!text) {
        // The file keeps its batch name, so the next run lists it again and gets another try.
        Note(true, "batch " + std::to_string(number) + " cannot be read (" + why + "); it is left on disk");
        forget();
        return;
    }
    // Built from the installation id and the batch number, so a batch carries the same id on each
    // retry, also after a restart.
    const std::string id = installId_ + "-" + std::to_string(number);
    std::string body = "{\"batch\":\"" + id + "\",\"events\":[";
    int events = 0, broken = 0;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        // A last line without a newline still counts as a line.
        if (end == std::string::npos) end = text->size();
        const std::string_view line(text->data() + start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // Lines are copied into the body as raw text, so a single half-written one would make the
        // whole request invalid JSON.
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
    // Nothing valid is left to send, and keeping the file would only repeat this on the next run.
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
    // No lock is held during the request, so Enqueue does not wait for the network.
    const HttpResponse answer = http_->Send(req);
    if (answer.outcome == HttpOutcome::Canceled) return;  // shutting down; the batch stays queued

    if (answer.ok()) {
        fs::remove(file, ec);
        // A file that cannot be deleted is found again by the next run and sent once more under
        // the same id.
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
    // Statuses such as 400 or 404 would meet the same answer again, so the batch is set aside;
    // 401, 403, 408 and 429 go on to the back-off below. Startup does not look inside subfolders,
    // so a batch moved to the rejected folder is not queued again.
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
    // Advances a linear congruential generator; the shift below keeps its upper 53 bits, which a
    // double holds exactly, and the division scales them to at least 0 and below 1.
    jitterState_ = jitterState_ * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = static_cast<double>(jitterState_ >> 11) / static_cast<double>(1ull << 53);
    // With a first wait of 2 s and a cap of 60 s, the base goes 2, 4, 8, 16, 32, 60; the third
    // failure therefore waits between 4 and 8 s.
    const double wait = backoff_ * (0.5 + 0.5 * unit);
    nextAttempt_ = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(wait));
    // Only the first failure of a streak is reported; the count goes on so that the recovery
    // message can name it.
    if (failureStreak_++ == 0)
        Note(false, "batch " + std::to_string(number) + " not accepted (" + answer.error + "); retrying in " +
                        Seconds(wait) + ", then with back-off");
    std::lock_guard lock(mutex_);
    ++stats_.failedAttempts;
}

// Worker loop: sleeps until there is work or a deadline, saves new lines to disk, seals the open
// batch if it is due, then sends what may be sent.
void AnalyticsUploader::Run() {
    std::vector<std::string> lines;
    for (;;) {
        bool stop = false, flush = false;
        {
            std::unique_lock lock(mutex_);
            // The earliest deadline wins: the open batch's flush time or the next allowed attempt.
            // The maximum stands for no deadline.
            auto due = Steady::time_point::max();
            if (openCount_ > 0)
                due = std::min(due, openSince_ + std::chrono::duration_cast<Steady::duration>(
                                                     std::chrono::duration<double>(options_.flushIntervalSeconds)));
            // When the attempt time has already passed, the wait below returns at once, so waiting
            // batches are sent without a new event.
            if (!batches_.empty()) due = std::min(due, nextAttempt_);
            auto ready = [&] { return stopping_ || flushRequested_ || !incoming_.empty(); };
            // Without a deadline the wait is untimed, because passing the clock's maximum to
            // wait_until can overflow in time conversions.
            if (due == Steady::time_point::max())
                wake_.wait(lock, ready);
            else
                wake_.wait_until(lock, due, ready);
            // Swapping keeps the lock short: file writing happens after it is released, and
            // incoming_ receives the vector that WriteIncoming emptied.
            lines.swap(incoming_);
            stop = stopping_;
            flush = flushRequested_;
            flushRequested_ = false;
        }
        // Comes before the stop test so that events queued just before shutdown still get written
        // to the open file.
        WriteIncoming(lines);
        if (stop) return;  // the open batch stays on disk and is sealed by the next run
        const auto now = Steady::now();
        if (openCount_ >= options_.batchSize || (openCount_ > 0 && flush) ||
            (openCount_ > 0 && now - openSince_ >= std::chrono::duration<double>(options_.flushIntervalSeconds)))
            Seal();
        // A failed send moves nextAttempt_ into the future, which ends this loop and leaves the
        // wait to the top of the outer one.
        while (!batches_.empty() && Steady::now() >= nextAttempt_ && !abort_) {
            SendOldest();
            // New events go into the open batch between sends, so a long queue never holds them.
            std::lock_guard lock(mutex_);
            // Leaving early loses nothing: the batches stay listed, and the outer loop returns
            // here once the new lines are written, unless it is stopping.
            if (!incoming_.empty() || stopping_) break;
        }
    }
}

}  // namespace engine
