#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the outside services: one thread,
// one request per connection, answers from a handler the test gives (status, body, headers,
// a delay). Every wait is bounded, so a broken test fails instead of hanging.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// One request as the server read it.
struct HttpExchange {
    std::string method;
    std::string path;
    /// Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
};

/// What the server answers.
struct HttpReply {
    int status = 200;
    std::string body;
    /// Extra header lines, "Name: value".
    std::vector<std::string> headers;
    /// Milliseconds to wait before answering (a slow server).
    int delayMs = 0;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;
    /// Listens on an ephemeral port of 127.0.0.1; the handler runs on the server's thread.
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path = "/") const;
    int port() const { return port_; }
    /// Complete requests read so far.
    int requests() const;
    /// Connections accepted so far (a reachability probe connects without a request).
    int connections() const { return connections_.load(); }
    /// Every request read so far, in order.
    std::vector<HttpExchange> exchanges() const;

    /// A port of 127.0.0.1 that nothing listens on.
    static int ClosedPort();
    /// "http://127.0.0.1:<ClosedPort()><path>": a URL nothing answers on.
    static std::string ClosedUrl(const std::string& path);

private:
    void Serve();
    void Handle(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<HttpExchange> exchanges_;
    std::thread thread_;
};

/// Calls step() until done() holds or `wallSeconds` of real time have passed; true if done.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& step, double wallSeconds = 5.0);

}  // namespace testsupport
