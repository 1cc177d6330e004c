/*
 * Runs an HTTP server on a background thread so that tests can exercise a real client without
 * leaving the machine. The constructor opens the socket, then starts Serve, which accepts one
 * connection at a time and passes it to Handle. Handle reads a request, records it under the
 * mutex, asks the handler for a reply and writes it back. The destructor raises stop_, which the
 * waiting loops check, and joins the thread before closing the listening socket. PumpUntil belongs
 * to the test's side: it advances the caller's frames until a condition holds.
 */
#include "engine/sdk/HttpClientTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {
namespace {

int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so servers alive together never clash;
    // getsockname below reads back the choice.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

std::string LoopbackUrl(int port, const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    // Listening begins before the thread does, so a client may connect as soon as the constructor
    // returns and simply waits in the backlog.
    listenFd_ = Listen(port_);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    // Join before closing, or the thread could poll a descriptor that is already closed or reused.
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

int LoopbackHttpServer::requests() const {
    // The server thread appends to exchanges_ while the test thread reads it.
    std::lock_guard lock(mutex_);
    return static_cast<int>(exchanges_.size());
}

std::vector<HttpExchange> LoopbackHttpServer::exchanges() const {
    std::lock_guard lock(mutex_);
    return exchanges_;
}

int LoopbackHttpServer::ClosedPort() {
    int port = 0;
    const int fd = Listen(port);
    ::close(fd);
    return port;
}

std::string LoopbackHttpServer::ClosedUrl(const std::string& path) { return LoopbackUrl(ClosedPort(), path); }

void LoopbackHttpServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // A 20 ms wait bounds how late stop_ is noticed when no one connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        Handle(fd);
        ::close(fd);
    }
}

void LoopbackHttpServer::Handle(int fd) {
    using Clock = std::chrono::steady_clock;
    // This limit covers reading the request, not the reply's delay.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    std::string data;
    size_t headerEnd = std::string::npos;
    // Stays 0 without a Content-Length, so such a request is complete at its blank line.
    size_t need = 0;
    HttpExchange ex;
    for (;;) {
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string head = data.substr(0, headerEnd);
                size_t lineEnd = head.find("\r\n");
                std::string first = head.substr(0, lineEnd);
                // For "GET /config HTTP/1.1" the spaces are at 3 and 11, so the path is the 7
                // characters from 4.
                const size_t sp1 = first.find(' '), sp2 = first.find(' ', sp1 + 1);
                ex.method = first.substr(0, sp1);
                ex.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
                while (lineEnd != std::string::npos && lineEnd < head.size()) {
                    const size_t next = head.find("\r\n", lineEnd + 2);
                    std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
                    lineEnd = next;
                    const size_t colon = line.find(':');
                    if (colon == std::string::npos) continue;
                    std::string name = line.substr(0, colon);
                    // tolower needs a non-negative value, hence the unsigned cast. A repeated
                    // header keeps its last value.
                    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    std::string value = line.substr(colon + 1);
                    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                    ex.headers[name] = value;
                }
                if (auto it = ex.headers.find("content-length"); it != ex.headers.end())
                    need = static_cast<size_t>(std::strtoul(it->second.c_str(), nullptr, 10));
            }
        }
        // The 4 is the blank line's "\r\n\r\n": with headerEnd at 60 and a length of 5, 69 bytes
        // are needed.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || stop_) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50))) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;  // closed without a (whole) request: a probe
        data.append(buf, static_cast<size_t>(n));
    }
    ex.body = data.substr(headerEnd + 4, need);
    {
        // Recorded before the delay, so a test can see the request arrive while its client still
        // waits. The lock is gone before the handler runs.
        std::lock_guard lock(mutex_);
        exchanges_.push_back(ex);
    }
    const HttpReply reply = handler_(ex);
    // Sleeping in 10 ms steps lets the destructor cut a long delay short.
    for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& h : reply.headers) out += h + "\r\n";
    out += "\r\n" + reply.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // The client may have given up already (a timeout test): no SIGPIPE for that.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& step, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        // done() is checked first, so success in the last step still counts.
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
