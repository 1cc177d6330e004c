/*
 * Performs blocking HTTP transfers through libcurl on native builds, and holds the request checks
 * and URL helpers shared with the browser build. Send passes a request through RefuseRequest,
 * configures a curl handle whose callbacks share one Transfer on the stack, and then maps curl's
 * result and the Transfer's flags to an outcome. CanConnect uses the same common options but stops
 * once connected. Only a completed exchange counts as Answered, whatever its HTTP status.
 */
#include "engine/sdk/HttpClient.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

namespace engine {
#ifndef __EMSCRIPTEN__
namespace {

// State the curl callbacks reach through their user pointer, so it must outlive curl_easy_perform.
// A retryAfter of -1 means no usable header was seen, and a null cancel means the transfer cannot
// be canceled.
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    long retryAfter = -1;
    const std::atomic<bool>* cancel = nullptr;
};

// Adds a chunk only if the whole of it fits: with a limit of 1000 and 900 bytes held, 100 more are
// taken but 101 stop the transfer. The tooLarge flag lets Send tell this stop from other write
// errors.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

// Curl calls this once per header line. It must return the full count, since any other number
// aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (long seconds = RetryAfterSeconds(std::string_view(data, n)); seconds >= 0) t->retryAfter = seconds;
    return n;
}

// A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Send reports as Canceled.
// Curl calls this from inside the transfer, so the cancel flag may be set by another thread and
// must stay alive until the transfer ends.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// At least 1, because curl reads a timeout of 0 as "use no limit" or "use the default": 2.5 s
// gives 2500, and 0.0004 s gives 1 rather than 0.
long Millis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Options every transfer gets; false when this libcurl refuses one (then nothing is sent).
bool ApplyCommon(CURL* c, const std::string& url, Transfer& t, double timeout, double connectTimeout) {
    bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok &= curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects are not followed; a 302 comes back as an answer with that status, so no request
    // goes to a URL that RefuseRequest has not seen.
    ok &= curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok &= curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    // The value 2 makes curl require that the certificate matches the host name.
    ok &= curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // Worker threads: signals (the default DNS timeout mechanism) are not safe there.
    ok &= curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Millis(timeout)) == CURLE_OK;
    // Connecting gets no more time than the whole transfer is allowed.
    ok &= curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Millis(std::min(connectTimeout, timeout))) == CURLE_OK;
    // Progress reporting is off by default, and without this OnProgress would not be called and
    // cancel would have no effect.
    ok &= curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok &= curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress) == CURLE_OK;
    ok &= curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t) == CURLE_OK;
    ok &= curl_easy_setopt(c, CURLOPT_USERAGENT, "Shiverhall/1") == CURLE_OK;
    return ok;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    // Global setup runs once even when several threads create clients at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::Send(const HttpRequest& request) {
    HttpResponse r;
    if (std::optional<HttpResponse> refused = RefuseRequest(request)) return *refused;
    std::unique_ptr<CURL, EasyDeleter> c(curl_easy_init());
    if (!c) {
        r.error = "cannot create a transfer";
        return r;
    }
    Transfer t;
    t.maxBytes = request.maxResponseBytes;
    t.cancel = request.cancel;
    bool ok = ApplyCommon(c.get(), request.url, t, request.timeoutSeconds, request.connectTimeoutSeconds);
    ok &= curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
    ok &= curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok &= curl_easy_setopt(c.get(), CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
    ok &= curl_easy_setopt(c.get(), CURLOPT_HEADERDATA, &t) == CURLE_OK;
    // Lets curl give up early when the server announces a size over the limit; OnBody catches
    // answers whose length is not known beforehand.
    ok &= curl_easy_setopt(c.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes)) ==
          CURLE_OK;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto addHeader = [&](const std::string& line) {
        // On success append returns the list's head; on failure it returns null and leaves the old
        // list intact. Ownership is therefore released only on success, as a plain reset could
        // free the list still in use.
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (next) {
            (void)headers.release();
            headers.reset(next);
        }
        ok &= next != nullptr;
    };
    for (const auto& h : request.headers) addHeader(h);
    if (request.method == "POST") {
        ok &= curl_easy_setopt(c.get(), CURLOPT_POST, 1L) == CURLE_OK;
        // The explicit size lets a body contain zero bytes, which curl would otherwise take as its
        // end.
        ok &= curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())) ==
              CURLE_OK;
        // Curl keeps this pointer without copying, so the request body must stay unchanged until
        // the transfer is over.
        ok &= curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, request.body.c_str()) == CURLE_OK;
        // No "Expect: 100-continue" round trip for our small bodies.
        addHeader("Expect:");
    }
    // Set after the last addHeader call, when the list is complete.
    if (headers) ok &= curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    if (!ok) {
        r.error = "libcurl refused the transfer settings";
        return r;
    }

    const CURLcode code = curl_easy_perform(c.get());
    // Copied before the outcome is sorted out, so results other than Answered carry it too.
    r.retryAfterSeconds = t.retryAfter;
    // Must be tested before the general failure branch: a stop by OnBody arrives as
    // CURLE_WRITE_ERROR and would otherwise be reported as Failed.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.outcome = HttpOutcome::TooLarge;
        r.error = "the answer is larger than " + std::to_string(request.maxResponseBytes) + " bytes";
        return r;
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.outcome = HttpOutcome::Canceled;
        r.error = "canceled";
        return r;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        r.outcome = HttpOutcome::TimedOut;
        // Goes through Millis again so that the message names the limit curl was really given.
        r.error = "no answer within " + std::to_string(Millis(request.timeoutSeconds)) + " ms";
        return r;
    }
    if (code != CURLE_OK) {
        r.outcome = code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT ? HttpOutcome::Refused
                                                                                      : HttpOutcome::Failed;
        // The generic text only: curl's detailed buffer may repeat parts of the URL.
        r.error = curl_easy_strerror(code);
        return r;
    }
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &r.status);
    r.outcome = HttpOutcome::Answered;
    r.body = std::move(t.body);
    // A 404 is still Answered and keeps its body; the error text only adds "HTTP 404".
    if (r.status < 200 || r.status >= 300) r.error = "HTTP " + std::to_string(r.status);
    return r;
}

// CONNECT_ONLY makes curl finish the connection without sending an HTTP request. A refused URL, a
// timeout and a cancellation all come back as false.
bool CurlHttpClient::CanConnect(const std::string& url, double timeoutSeconds, const std::atomic<bool>* cancel) {
    if (!IsHttpUrl(url)) return false;
    std::unique_ptr<CURL, EasyDeleter> c(curl_easy_init());
    if (!c) return false;
    Transfer t;
    t.cancel = cancel;
    bool ok = ApplyCommon(c.get(), url, t, timeoutSeconds, timeoutSeconds);
    ok &= curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L) == CURLE_OK;
    return ok && curl_easy_perform(c.get()) == CURLE_OK;
}

#endif

// Parses one raw header line, with or without its line ending, and returns -1 for anything but a
// whole count of seconds. "Retry-After: 120" followed by CR LF gives 120, while "Retry-After: 1.5"
// gives -1 because a dot follows the parsed digits.
long RetryAfterSeconds(std::string_view line) {
    constexpr std::string_view kName = "retry-after:";
    if (line.size() <= kName.size()) return -1;
    for (size_t i = 0; i < kName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return -1;
    std::string_view v = line.substr(kName.size());
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    long seconds = -1;
    // from_chars accepts a minus sign and reports overflow through ec, hence both tests below.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
    // An HTTP date instead of seconds is left unread: the caller's own default applies.
    if (ec == std::errc() && seconds >= 0 && (end == v.data() + v.size() || *end == '\r' || *end == '\n'))
        return seconds;
    return -1;
}

// Returns a ready Refused response, or nullopt when the request may be sent. The clients call it
// before starting a transfer, so a refused request causes no network traffic.
std::optional<HttpResponse> RefuseRequest(const HttpRequest& request) {
    HttpResponse r;
    r.outcome = HttpOutcome::Refused;
    if (!IsHttpUrl(request.url)) {
        r.error = "only http and https URLs without control characters are allowed";
        return r;
    }
    for (const std::string& h : request.headers)
        if (HasControlCharacter(h)) {
            // A line break would let a header value add headers (or a body) of its own.
            r.error = "a header holds a control character; nothing was sent";
            return r;
        }
    if (request.method != "GET" && request.method != "POST") {
        r.error = "unsupported method " + request.method;
        return r;
    }
    return std::nullopt;
}

std::shared_ptr<HttpClient> MakeHttpClient() {
#ifdef __EMSCRIPTEN__
    return std::make_shared<FetchHttpClient>();
#else
    return std::make_shared<CurlHttpClient>();
#endif
}

// Returns the scheme in lower case, or an empty string if there is none or it breaks the syntax:
// "HTTPS:" gives "https", while "1ab:" gives nothing because a scheme must start with a letter.
std::string UrlScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (char ch : url.substr(0, colon)) {
        const auto u = static_cast<unsigned char>(ch);
        if (!std::isalnum(u) && ch != '+' && ch != '-' && ch != '.') return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

// The cast keeps bytes from 0x80 up, as in UTF-8 text, from looking negative and being flagged.
// Tab counts as a control character here.
bool HasControlCharacter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool IsHttpUrl(std::string_view url) {
    const std::string s = UrlScheme(url);
    // The lower-cased scheme is as long as the original, so its size locates the "://" in the
    // untouched URL.
    return (s == "http" || s == "https") && url.substr(s.size()).starts_with("://") && !HasControlCharacter(url);
}

// Shortens a URL for display by dropping user info, query and fragment: after the scheme,
// "user:pw@host/a?k=1" becomes "host/a".
std::string RedactUrl(std::string_view url) {
    std::string_view rest = url;
    std::string out;
    if (const size_t p = rest.find("://"); p != std::string_view::npos) {
        out = std::string(rest.substr(0, p + 3));
        rest.remove_prefix(p + 3);
        // The authority ends at the first of these characters, so an "@" later in the path or
        // query is not mistaken for user info.
        const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
        std::string_view authority = rest.substr(0, authorityEnd);
        // The last "@" is the separator, so a password that itself contains one is removed whole.
        if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        out += authority;
        rest.remove_prefix(authorityEnd);
    }
    out += rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    return out;
}

}  // namespace engine
