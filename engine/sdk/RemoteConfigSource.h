#pragma once
// Where the remote configuration document comes from: a file:// URL inside the content or
// the data folder, or an http(s):// endpoint. Built on the main thread (the URL is checked
// there, so a refused URL is reported once, at configuration); read from the worker.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdk/HttpClient.h"

namespace engine {

/// What one read of the document gave.
struct SourceRead {
    enum class Kind { Ok, Failed, Throttled, Canceled };
    Kind kind = Kind::Failed;
    std::string body;
    /// Why it failed, fit for a log line.
    std::string error;
    /// Seconds the server asked us to wait (429 with Retry-After), or -1.
    long retryAfterSeconds = -1;
};

/// Limits and credentials of a source.
struct SourceLimits {
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 3;
    size_t maxBytes = 64 * 1024;
    /// Sent as "Authorization: Bearer <key>" to http(s) endpoints when not empty; never logged.
    std::string key;
};

class RemoteConfigSource {
public:
    /// Checks the URL: http, https or file only; "{content}" and "{data}" at the start of a
    /// file URL's path stand for those folders; a file must lie inside the content folder, or
    /// be the data folder's remote-configuration cache (after resolving "..", symbolic links
    /// and percent escapes): the rest of the data folder is the player's own. nullptr with why
    /// otherwise.
    static std::shared_ptr<const RemoteConfigSource> Create(const std::string& url,
                                                            const std::filesystem::path& contentDir,
                                                            const std::filesystem::path& dataDir, SourceLimits limits,
                                                            std::shared_ptr<HttpClient> http, std::string& whyNot);

    /// Reads the whole document (blocking; worker thread).
    SourceRead Read(const std::atomic<bool>& cancel) const;
    /// True when the endpoint answers: the file is there, or a connection to the host opens
    /// within the connect timeout (no request is sent, so no fetch is spent).
    bool Reachable(const std::atomic<bool>& cancel) const;
    /// The same, the answer handed to `done`: at once where the client blocks (the worker
    /// thread), from the browser's event loop where it cannot.
    void ReadAsync(std::shared_ptr<const std::atomic<bool>> cancel, std::function<void(SourceRead)> done) const;
    void ReachableAsync(std::shared_ptr<const std::atomic<bool>> cancel, std::function<void(bool)> done) const;
    /// The URL fit for a log line (no query, no user info).
    const std::string& displayUrl() const { return display_; }
    /// True for a file:// source.
    bool isFile() const { return file_.has_value(); }

private:
    RemoteConfigSource() = default;
    HttpRequest Request(const std::atomic<bool>& cancel) const;
    static SourceRead ReadOf(HttpResponse answer);
    std::string url_;
    std::string display_;
    std::optional<std::filesystem::path> file_;
    std::filesystem::path roots_[2];
    SourceLimits limits_;
    std::shared_ptr<HttpClient> http_;
};

/// True when `path` lies inside `root` once both are resolved (a folder is inside itself).
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace engine
