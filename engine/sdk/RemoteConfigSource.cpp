/*
 * Turns a configured URL into a source that can't change afterwards, and reads the document from
 * disk or over HTTP. Create decides the kind once: file_ is set for a file URL and stays empty for
 * http and https, and the reads and reachability checks branch on it. A file has to pass the
 * folder check in Create and again at each Read. For HTTP, the blocking and the async read build
 * the same Request and turn the answer into a SourceRead through ReadOf.
 */
#include "engine/sdk/RemoteConfigSource.h"

#include <system_error>
#include <vector>

#include "engine/sdk/RemoteConfigStore.h"
#include "engine/sdk/ServiceFiles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; nullopt for a broken escape or an encoded NUL.
std::optional<std::string> PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A NUL would end the path early in the system calls, so the file opened could differ from
        // the one checked.
        if (s[i] == '\0') return std::nullopt;
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A digit past the end counts as broken, so a trailing "%4" is refused. "%2e" gives 2 * 16
        // + 14 = 46, a dot.
        const int hi = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        const char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return std::nullopt;
        out += c;
        // Skips both digits, so the result is decoded only once: "%252e" becomes "%2e", not a dot.
        i += 2;
    }
    return out;
}

// Links and ".." resolved; nullopt when that fails (then nothing counts as inside).
std::optional<fs::path> Resolve(const fs::path& p) {
    std::error_code ec;
    // The weak form accepts a path whose last parts don't exist, so the cache file resolves even
    // before it is first written.
    fs::path r = fs::weakly_canonical(p, ec);
    if (ec) return std::nullopt;
    return r;
}

// The data folder holds the player's own files: the service settings with their keys, the
// store, the logs. Of those only the service's own cache may serve as the document; a URL
// naming any other would copy that file into the cache. Content wins only where it lies
// inside the data folder.
bool AllowedFile(const fs::path& file, const fs::path& contentDir, const fs::path& dataDir, std::string& why) {
    const bool inContent = IsInsideFolder(file, contentDir);
    // The content folder wins only when it is the inner one. With data /g and content /g/c,
    // /g/c/a.json passes. With content /g and data /g/save, /g/save/log.txt lies in both and is
    // refused.
    if (IsInsideFolder(file, dataDir) && !(inContent && IsInsideFolder(contentDir, dataDir))) {
        const auto resolved = Resolve(file);
        const auto cache = Resolve(dataDir / kRemoteConfigCacheFile);
        if (resolved && cache && *resolved == *cache) return true;
        why = "points into the data folder, where only its own cache may be read; refused";
        return false;
    }
    if (inContent) return true;
    why = "points outside the content and data folders; refused";
    return false;
}

}  // namespace

// Compares whole path elements, not characters, so /a/data2/x is not inside /a/data.
bool IsInsideFolder(const fs::path& path, const fs::path& root) {
    // An empty root has no elements to compare, so the loop below could accept any path for a
    // folder that is not known.
    if (root.empty()) return false;
    const auto resolvedPath = Resolve(path);
    const auto resolvedRoot = Resolve(root);
    if (!resolvedPath || !resolvedRoot) return false;
    const fs::path& p = *resolvedPath;
    const fs::path& r = *resolvedRoot;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        // A trailing separator of the root shows up as an empty last element.
        if (ri->empty() && std::next(ri) == r.end()) return true;
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

std::shared_ptr<const RemoteConfigSource> RemoteConfigSource::Create(const std::string& url, const fs::path& contentDir,
                                                                     const fs::path& dataDir, SourceLimits limits,
                                                                     std::shared_ptr<HttpClient> http,
                                                                     std::string& whyNot) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<RemoteConfigSource> s(new RemoteConfigSource());
    s->url_ = url;
    s->display_ = RedactUrl(url);
    s->limits_ = std::move(limits);
    s->http_ = std::move(http);
    const std::string scheme = UrlScheme(url);
    if (scheme == "http" || scheme == "https") {
        if (!IsHttpUrl(url)) {
            whyNot = "the URL \"" + s->display_ + "\" is malformed";
            return nullptr;
        }
        // Only HTTP sources get a default client. A file source may keep a null http_, so the
        // methods test file_ before they use it.
        if (!s->http_) s->http_ = MakeHttpClient();
        return s;
    }
    if (scheme != "file") {
        whyNot = "the URL \"" + s->display_ + "\" has scheme \"" + scheme + "\"; only http, https and file are allowed";
        return nullptr;
    }
    std::string_view rest = std::string_view(url).substr(5);
    if (!rest.starts_with("//")) {
        whyNot = "the file URL \"" + s->display_ + "\" must start with file://";
        return nullptr;
    }
    rest.remove_prefix(2);
    std::string pathText;
    // Returns true when the name was recognized, even if its folder is unknown; an empty pathText
    // then marks the failure. With content at /g/c, "{content}/rc.json" becomes /g/c/rc.json.
    auto placeholder = [&](std::string_view name, const fs::path& dir) {
        if (!rest.starts_with(name)) return false;
        if (dir.empty()) {
            whyNot = "the file URL \"" + s->display_ + "\" names " + std::string(name) + " but that folder is not known";
            pathText.clear();
            return true;
        }
        pathText = dir.string() + std::string(rest.substr(name.size()));
        return true;
    };
    if (!placeholder("{content}", contentDir) && !placeholder("{data}", dataDir)) {
        // Removes 9 of the 10 characters matched, so the slash stays and the path remains
        // absolute.
        if (rest.starts_with("localhost/")) rest.remove_prefix(9);
        if (!rest.starts_with("/")) {
            whyNot = "the file URL \"" + s->display_ + "\" names a host; only local files are allowed";
            return nullptr;
        }
        pathText = std::string(rest);
    }
    if (pathText.empty()) {
        // For an unknown folder the lambda has already given the reason, which is kept.
        if (whyNot.empty()) whyNot = "the file URL \"" + s->display_ + "\" has no path";
        return nullptr;
    }
    // Cut before decoding, so an escaped "%23" or "%3F" stays part of the file name while a plain
    // "#" or "?" ends it.
    if (pathText.find_first_of("?#") != std::string::npos) pathText = pathText.substr(0, pathText.find_first_of("?#"));
    auto decoded = PercentDecode(pathText);
    if (!decoded || !fs::path(*decoded).is_absolute()) {
        whyNot = "the file URL \"" + s->display_ + "\" has a malformed path";
        return nullptr;
    }
    // Normalized after decoding, so "%2e%2e" is treated as ".." too. The path checked below is the
    // same one that is stored and later read.
    const fs::path file = fs::path(*decoded).lexically_normal();
    std::string why;
    if (!AllowedFile(file, contentDir, dataDir, why)) {
        whyNot = "the file URL \"" + s->display_ + "\" " + why;
        return nullptr;
    }
    s->file_ = file;
    // Kept so that Read can repeat the folder check.
    s->roots_[0] = contentDir;
    s->roots_[1] = dataDir;
    return s;
}

SourceRead RemoteConfigSource::Read(const std::atomic<bool>& cancel) const {
    // The kind starts as Failed, so the error returns below set only the text.
    SourceRead r;
    if (cancel.load()) {
        r.kind = SourceRead::Kind::Canceled;
        r.error = "canceled";
        return r;
    }
    if (file_) {
        // Checked again: a link inside the folder may have been changed since configuration.
        std::string why;
        if (!AllowedFile(*file_, roots_[0], roots_[1], why)) {
            r.error = display_ + " now " + why;
            return r;
        }
        auto body = ReadSmallFile(*file_, limits_.maxBytes, why);
        if (!body) {
            r.error = why;
            return r;
        }
        r.kind = SourceRead::Kind::Ok;
        r.body = std::move(*body);
        return r;
    }
    return ReadOf(http_->Send(Request(cancel)));
}

HttpRequest RemoteConfigSource::Request(const std::atomic<bool>& cancel) const {
    HttpRequest req;
    req.url = url_;
    req.timeoutSeconds = limits_.timeoutSeconds;
    req.connectTimeoutSeconds = limits_.connectTimeoutSeconds;
    req.maxResponseBytes = limits_.maxBytes;
    // Only the address is passed, so the flag must live until the transfer ends. Read blocks for
    // that long, and the callback in ReadAsync holds a share of the flag.
    req.cancel = &cancel;
    req.headers.push_back("Accept: application/json");
    if (!limits_.key.empty()) req.headers.push_back("Authorization: Bearer " + limits_.key);
    return req;
}

// Static, so the async callback needs no pointer to the source. The 429 test stands apart from the
// other failures so that the caller can tell a request to wait from an error; whatever else is not
// ok stays Failed with the client's text.
SourceRead RemoteConfigSource::ReadOf(HttpResponse a) {
    SourceRead r;
    r.retryAfterSeconds = a.retryAfterSeconds;
    if (a.outcome == HttpOutcome::Canceled) {
        r.kind = SourceRead::Kind::Canceled;
        r.error = "canceled";
    } else if (a.outcome == HttpOutcome::Answered && a.status == 429) {
        r.kind = SourceRead::Kind::Throttled;
        r.error = "the server asks to wait (HTTP 429)";
    } else if (a.ok()) {
        r.kind = SourceRead::Kind::Ok;
        r.body = std::move(a.body);
    } else {
        r.error = a.error;
    }
    return r;
}

void RemoteConfigSource::ReadAsync(std::shared_ptr<const std::atomic<bool>> cancel,
                                   std::function<void(SourceRead)> done) const {
    // Here done runs before ReadAsync returns, so callers must be ready for the answer inside the
    // call.
    if (file_ || cancel->load()) {
        done(Read(*cancel));
        return;
    }
    // The flag rides along with the answer, so it outlives the transfer.
    http_->SendAsync(Request(*cancel),
                     [cancel, done = std::move(done)](HttpResponse a) { done(ReadOf(std::move(a))); });
}

void RemoteConfigSource::ReachableAsync(std::shared_ptr<const std::atomic<bool>> cancel,
                                        std::function<void(bool)> done) const {
    if (file_) {
        done(Reachable(*cancel));
        return;
    }
    // The client gets a bare pointer to the flag; the callback's copy of cancel keeps the flag
    // alive.
    http_->CanConnectAsync(url_, limits_.connectTimeoutSeconds, cancel.get(),
                           [cancel, done = std::move(done)](bool up) { done(up); });
}

bool RemoteConfigSource::Reachable(const std::atomic<bool>& cancel) const {
    if (file_) {
        std::error_code ec;
        // With ec, a file system error counts as not reachable instead of throwing. The folder
        // check is left to Read.
        return fs::is_regular_file(*file_, ec);
    }
    return http_->CanConnect(url_, limits_.connectTimeoutSeconds, &cancel);
}

}  // namespace engine
