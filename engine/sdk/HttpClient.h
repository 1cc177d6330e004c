#pragma once
// HTTP for the outside services: blocking, from their worker threads, on libcurl; asynchronous
// on the main thread in the browser, on emscripten_fetch. Tests talk to a loopback server
// through the libcurl one.
//
// What every request gets, whatever the caller asks: http and https only (no redirects, so
// a redirect cannot switch scheme or host), no control character in the URL or a header, TLS peer and host verification on, a total and a
// connect timeout, a cap on the response size, and an abort flag the owner can raise to end
// a transfer at once (shutdown).
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One request.
struct HttpRequest {
    /// "GET" or "POST".
    std::string method = "GET";
    std::string url;
    /// Extra header lines, "Name: value".
    std::vector<std::string> headers;
    /// The POST body.
    std::string body;
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 5;
    /// A longer answer fails with TooLarge.
    size_t maxResponseBytes = 64 * 1024;
    /// When set and raised, the transfer ends with Canceled.
    const std::atomic<bool>* cancel = nullptr;
};

/// How a request ended.
enum class HttpOutcome {
    Answered,  // the server answered; see status
    TimedOut,
    TooLarge,
    Canceled,
    Refused,   // the URL is not http(s) or malformed; nothing was sent
    Failed,    // no answer: connection, DNS or TLS failure
};

/// One answer.
struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::Failed;
    /// The HTTP status when the server answered.
    long status = 0;
    std::string body;
    /// Why it failed, fit for a log line (never the URL's query or a header value).
    std::string error;
    /// The Retry-After header in seconds, or -1 when absent or not a number of seconds.
    long retryAfterSeconds = -1;

    /// True for an answer with a 2xx status.
    bool ok() const { return outcome == HttpOutcome::Answered && status >= 200 && status < 300; }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Sends the request and waits for the whole answer; never throws.
    virtual HttpResponse Send(const HttpRequest& request) = 0;
    /// True when a connection (with its TLS handshake for https) to the URL's host and port
    /// opens within the timeout; sends no request.
    virtual bool CanConnect(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) = 0;

    /// Sends the request and hands the answer to `done`: at once, on the calling thread, for a
    /// blocking client; later, from the browser's event loop on the main thread, for one that
    /// cannot block. The request's `cancel` flag must outlive the transfer.
    virtual void SendAsync(const HttpRequest& request, std::function<void(HttpResponse)> done) { done(Send(request)); }
    /// CanConnect in the same way.
    virtual void CanConnectAsync(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel,
                                 std::function<void(bool)> done) {
        done(CanConnect(url, timeoutSeconds, cancel));
    }
};

#ifndef __EMSCRIPTEN__
/// The libcurl implementation; safe to use from several threads at once.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    HttpResponse Send(const HttpRequest& request) override;
    bool CanConnect(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) override;
};
#else
/// The browser's implementation on emscripten_fetch: asynchronous on the main thread, so the game
/// needs no threads (and no cross-origin isolation) and runs from any static file host. The
/// blocking calls cannot wait there and answer Failed at once. The browser follows redirects
/// itself, within its own same-origin and CORS rules; everything else is as above.
class FetchHttpClient final : public HttpClient {
public:
    HttpResponse Send(const HttpRequest& request) override;
    bool CanConnect(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) override;
    void SendAsync(const HttpRequest& request, std::function<void(HttpResponse)> done) override;
    /// A HEAD request: any answer at all means the host is there.
    void CanConnectAsync(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel,
                         std::function<void(bool)> done) override;
};
#endif

/// The platform's client: libcurl on the desktop, emscripten_fetch in the browser.
std::shared_ptr<HttpClient> MakeHttpClient();

/// The request refused before anything is sent (not http(s), a control character in a header,
/// a method other than GET and POST), or nothing when it may go.
std::optional<HttpResponse> RefuseRequest(const HttpRequest& request);
/// The seconds of a "Retry-After: N" header line (any case, CR LF allowed), else -1.
long RetryAfterSeconds(std::string_view headerLine);

/// True when the text holds a byte below 0x20 or 0x7f: such text is refused wherever it could
/// reach an HTTP header or a URL (a CR LF in a key would start a header of its own).
bool HasControlCharacter(std::string_view text);
/// The URL's scheme in lower case ("https"), or "" when it has none.
std::string UrlScheme(std::string_view url);
/// True for an http:// or https:// URL without control characters.
bool IsHttpUrl(std::string_view url);
/// The URL without user info, query and fragment, for log lines.
std::string RedactUrl(std::string_view url);

}  // namespace engine
