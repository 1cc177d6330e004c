/*
 * Runs the curl client against loopback servers and checks what comes back in HttpResponse: the
 * outcome, and the status and body where an answer arrived. Most tests build a request with Get,
 * change the one field they are about, send it, and then compare the response with what the server
 * recorded. The server's request count is the proof that a refused request, a redirect target or a
 * connection probe sent nothing. Time limits in the checks are far wider than the waits they
 * bound, so a slow machine does not fail them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/sdk/HttpClient.h"
#include "engine/sdk/HttpClientTestServer.h"

using namespace engine;
using testsupport::HttpExchange;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;

namespace {

// The base request of these tests. The 1024-byte body limit is what makes the 4096-byte reply
// below too large, and the two-second timeout keeps a stuck transfer short.
HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = 2;
    r.connectTimeoutSeconds = 1;
    r.maxResponseBytes = 1024;
    return r;
}

TEST(HttpClientTest, AnswersByOutcome) {
    struct Case {
        const char* name;
        HttpReply reply;
        double timeout;
        HttpOutcome outcome;
        long status;
        bool ok;
    };
    // An HTTP error is still an answer: 500 gives Answered with its status and body, and only ok()
    // is false. The status in the TimedOut and TooLarge rows is a placeholder that the loop does
    // not compare.
    const Case cases[] = {
        {"good", {200, "{\"a\":1}", {}, 0}, 2, HttpOutcome::Answered, 200, true},
        {"server error", {500, "oops", {}, 0}, 2, HttpOutcome::Answered, 500, false},
        {"slow past the timeout", {200, "late", {}, 1500}, 0.2, HttpOutcome::TimedOut, 0, false},
        {"too large", {200, std::string(4096, 'x'), {}, 0}, 2, HttpOutcome::TooLarge, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([&](const HttpExchange&) { return c.reply; });
        HttpRequest req = Get(server.Url("/doc"));
        // The slow row waits 0.2 s for a reply that is held for 1.5 s, so the client's timeout has
        // to end the transfer.
        req.timeoutSeconds = c.timeout;
        const auto begin = std::chrono::steady_clock::now();
        const HttpResponse r = CurlHttpClient().Send(req);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.ok(), c.ok);
        if (c.outcome == HttpOutcome::Answered) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.body, c.reply.body);
        }
        // The timeout really bounds the wait (generous: only a hang fails).
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    }
}

TEST(HttpClientTest, PostSendsBodyAndHeadersAndReadsRetryAfter) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{429, "", {"Retry-After: 120"}, 0}; });
    HttpRequest req = Get(server.Url("/collect?k=1"));
    req.method = "POST";
    req.body = std::string(3000, 'b');  // above curl's "Expect: 100-continue" threshold
    req.headers = {"Content-Type: application/json", "Authorization: Bearer s3cret"};
    const HttpResponse r = CurlHttpClient().Send(req);
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.retryAfterSeconds, 120);
    ASSERT_EQ(server.requests(), 1);
    const HttpExchange ex = server.exchanges()[0];
    EXPECT_EQ(ex.method, "POST");
    EXPECT_EQ(ex.path, "/collect?k=1");
    EXPECT_EQ(ex.body, req.body);
    EXPECT_EQ(ex.headers.at("authorization"), "Bearer s3cret");
    // For a large body curl would by default announce it with an Expect header and wait for the
    // server's go-ahead before sending. The header's absence shows that the body went out
    // directly.
    EXPECT_EQ(ex.headers.count("expect"), 0u);
    EXPECT_EQ(r.error.find("s3cret"), std::string::npos);
}

// Covers other schemes, a URL with no scheme at all, and "http:/x", where a slash is missing.
// CanConnect must refuse the same URLs as Send, or a probe could reach what a fetch may not.
TEST(HttpClientTest, RefusesEverySchemeButHttpAndHttps) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "127.0.0.1/x", "http:/x",
                            "dict://127.0.0.1:1/"}) {
        SCOPED_TRACE(url);
        const HttpResponse r = CurlHttpClient().Send(Get(url));
        EXPECT_EQ(r.outcome, HttpOutcome::Refused);
        EXPECT_FALSE(CurlHttpClient().CanConnect(url, 0.2, nullptr));
    }
}

// A key read from anywhere ends up in a header: a line break in it must not add a header (or a
// request) of its own. Such a request is refused before anything is sent.
TEST(HttpClientTest, ControlCharactersInAHeaderOrTheUrlSendNothing) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{200, "{}", {}, 0}; });
    // The row with a zero byte passes its length explicitly, because a std::string built from a
    // plain literal would stop at that byte and the case would test a harmless header.
    const struct {
        std::string url;
        std::string header;
    } cases[] = {
        {server.Url("/"), "Authorization: Bearer s3cret\r\nX-Admin: 1"},
        {server.Url("/"), "Authorization: Bearer s3cret\n"},
        {server.Url("/"), std::string("Authorization: Bearer s3\0cret", 30)},
        {server.Url("/a\r\nX-Admin: 1"), "Accept: application/json"},
        {server.Url("/a b\t"), "Accept: application/json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " | " + c.header);
        HttpRequest req = Get(c.url);
        req.headers = {c.header};
        const HttpResponse r = CurlHttpClient().Send(req);
        EXPECT_EQ(r.outcome, HttpOutcome::Refused);
        // Looks for the first two characters of the key, not the whole of it, because the zero
        // byte splits the key after "s3" in one row.
        EXPECT_EQ(r.error.find("s3"), std::string::npos) << r.error;
    }
    EXPECT_EQ(server.requests(), 0);
    // The same header without control characters goes through, which shows that the refusals above
    // come from those characters and not from the header itself.
    HttpRequest fine = Get(server.Url("/"));
    fine.headers = {"Authorization: Bearer s3cret"};
    EXPECT_TRUE(CurlHttpClient().Send(fine).ok());
}

TEST(HttpClientTest, DoesNotFollowRedirects) {
    LoopbackHttpServer target([](const HttpExchange&) { return HttpReply{200, "secret", {}, 0}; });
    LoopbackHttpServer server([&](const HttpExchange&) {
        // The redirect points at a second live server, so a client that followed it would be seen
        // in that server's request count as well as in the status.
        return HttpReply{302, "", {"Location: " + target.Url("/")}, 0};
    });
    const HttpResponse r = CurlHttpClient().Send(Get(server.Url("/")));
    EXPECT_EQ(r.status, 302);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(target.requests(), 0);
}

TEST(HttpClientTest, CanConnectOpensAConnectionWithoutARequest) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{}; });
    EXPECT_TRUE(CurlHttpClient().CanConnect(server.Url("/"), 1, nullptr));
    EXPECT_FALSE(CurlHttpClient().CanConnect(LoopbackHttpServer::ClosedUrl("/"), 1, nullptr));
    EXPECT_EQ(server.requests(), 0);
}

TEST(HttpClientTest, RaisedCancelFlagEndsATransferAtOnce) {
    LoopbackHttpServer server([](const HttpExchange&) { return HttpReply{200, "late", {}, 3000}; });
    std::atomic<bool> cancel{false};
    HttpRequest req = Get(server.Url("/"));
    // The timeout lies well beyond the server's 3 s delay, so neither could produce Canceled:
    // without the flag the transfer would end as Answered.
    req.timeoutSeconds = 10;
    req.cancel = &cancel;
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const auto begin = std::chrono::steady_clock::now();
    const HttpResponse r = CurlHttpClient().Send(req);
    // The thread writes to a local flag by reference, and a std::thread destroyed while joinable
    // ends the program, so it is joined before the checks.
    raiser.join();
    EXPECT_EQ(r.outcome, HttpOutcome::Canceled);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST(HttpClientTest, RedactUrlKeepsNoQueryOrUserInfo) {
    // Scheme, host, port and path stay; user info, query and fragment go. Text without a scheme is
    // cut at the question mark too, so a mistyped URL does not show its query.
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:pw@example.com:8443/a/b?key=s3cret#frag", "https://example.com:8443/a/b"},
        {"http://example.com?token=1", "http://example.com"},
        {"file:///data/doc.json", "file:///data/doc.json"},
        {"no scheme?x=1", "no scheme"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(RedactUrl(in), out) << in;
    EXPECT_EQ(UrlScheme("HTTPS://x"), "https");
    EXPECT_EQ(UrlScheme("/just/a/path"), "");
}

}  // namespace
