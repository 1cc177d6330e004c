#include "engine/sdk/HttpClient.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// One transfer in flight: what the request asked for and where its answer goes. Owned by the
// fetch (its userData) from the start until its one callback.
struct Pending {
    std::function<void(HttpResponse)> done;
    size_t maxBytes = 0;
    unsigned long timeoutMs = 0;
    const std::atomic<bool>* cancel = nullptr;
    std::string method;
    std::string body;
    // The header names and values, and the null-ended table of pointers into them.
    std::vector<std::string> headerText;
    std::vector<const char*> headerTable;
};

unsigned long Millis(double seconds) {
    return seconds > 0 && std::isfinite(seconds) ? static_cast<unsigned long>(std::ceil(seconds * 1000.0)) : 1;
}

long RetryAfterOf(emscripten_fetch_t* fetch) {
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) return -1;
    std::string all(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
    all.resize(length);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        if (long seconds = RetryAfterSeconds(std::string_view(all).substr(start, end - start)); seconds >= 0)
            return seconds;
        start = end + 1;
    }
    return -1;
}

void Finish(emscripten_fetch_t* fetch) {
    std::unique_ptr<Pending> p(static_cast<Pending*>(fetch->userData));
    HttpResponse r;
    if (p->cancel && p->cancel->load()) {
        r.outcome = HttpOutcome::Canceled;
        r.error = "canceled";
    } else if (fetch->status == 0) {
        // The browser tells no more than this (a timeout, a refused connection, DNS, TLS or a
        // cross-origin refusal all look alike), on purpose.
        r.outcome = HttpOutcome::Failed;
        r.error = "no answer (network, TLS, cross-origin refusal or no answer within " + std::to_string(p->timeoutMs) +
                  " ms)";
    } else if (fetch->numBytes > p->maxBytes) {
        // The browser has the whole answer by now (closing a transfer from its progress callback
        // is not safe here); it is refused all the same.
        r.outcome = HttpOutcome::TooLarge;
        r.error = "the answer is larger than " + std::to_string(p->maxBytes) + " bytes";
    } else {
        r.outcome = HttpOutcome::Answered;
        r.status = fetch->status;
        r.retryAfterSeconds = RetryAfterOf(fetch);
        if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        if (r.status < 200 || r.status >= 300) r.error = "HTTP " + std::to_string(r.status);
    }
    emscripten_fetch_close(fetch);
    if (p->done) p->done(std::move(r));
}

void Start(std::unique_ptr<Pending> p, const std::string& url) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, p->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = p->timeoutMs;
    attr.onsuccess = &Finish;
    attr.onerror = &Finish;
    for (const std::string& s : p->headerText) p->headerTable.push_back(s.c_str());
    p->headerTable.push_back(nullptr);
    attr.requestHeaders = p->headerTable.data();
    if (p->method == "POST") {
        attr.requestData = p->body.data();
        attr.requestDataSize = p->body.size();
    }
    attr.userData = p.get();
    // The fetch keeps the copy of its URL it needs; the rest lives in Pending until the callback.
    if (emscripten_fetch(&attr, url.c_str())) {
        (void)p.release();
        return;
    }
    HttpResponse r;
    r.error = "the browser refused to start the request";
    if (p->done) p->done(std::move(r));
}

}  // namespace

HttpResponse FetchHttpClient::Send(const HttpRequest& request) {
    if (std::optional<HttpResponse> refused = RefuseRequest(request)) return *refused;
    HttpResponse r;
    r.error = "no blocking HTTP in the browser build (use SendAsync)";
    return r;
}

bool FetchHttpClient::CanConnect(const std::string&, double, const std::atomic<bool>*) { return false; }

void FetchHttpClient::SendAsync(const HttpRequest& request, std::function<void(HttpResponse)> done) {
    if (std::optional<HttpResponse> refused = RefuseRequest(request)) {
        done(std::move(*refused));
        return;
    }
    auto p = std::make_unique<Pending>();
    p->done = std::move(done);
    p->maxBytes = request.maxResponseBytes;
    p->timeoutMs = Millis(request.timeoutSeconds);
    p->cancel = request.cancel;
    p->method = request.method;
    p->body = request.body;
    for (const std::string& line : request.headers) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ') ++value;
        p->headerText.push_back(line.substr(0, colon));
        p->headerText.push_back(line.substr(value));
    }
    Start(std::move(p), request.url);
}

void FetchHttpClient::CanConnectAsync(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel,
                                      std::function<void(bool)> done) {
    HttpRequest probe;
    probe.url = url;
    probe.method = "GET";
    probe.timeoutSeconds = timeoutSeconds;
    probe.cancel = cancel;
    if (RefuseRequest(probe)) {
        done(false);
        return;
    }
    auto p = std::make_unique<Pending>();
    p->maxBytes = SIZE_MAX;
    p->timeoutMs = Millis(timeoutSeconds);
    p->cancel = cancel;
    p->method = "HEAD";
    p->done = [done = std::move(done)](HttpResponse r) { done(r.outcome == HttpOutcome::Answered); };
    Start(std::move(p), url);
}

}  // namespace engine
#endif
