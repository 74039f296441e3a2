/*
 * Answers HTTP requests on a loopback socket from a table of prepared responses. One thread
 * accepts connections and gives each its own worker, which reads the request head, counts the hit,
 * copies the route's response and sends it. The mutex guards the routes, hit counts and worker
 * list, while stop_ ends the loops, which wait in polls of 20 ms so that they notice it soon.
 * StepUntilReal keeps the engine running in the meantime, so the client makes progress in real
 * time.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "engine/loop/Engine.h"

namespace {
const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// send may accept only part of the data, so the rest is sent again until nothing is left.
bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test program.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
} // namespace

HttpTestServer::HttpTestServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket listens and the port is known.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    stop_ = true;
    // The accept thread is joined before the workers, so no new worker can appear while the list
    // is taken.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // The threads are joined outside the lock, because a worker may still need the mutex to
        // look up its route and would otherwise wait forever.
        workers.swap(workers_);
    }
    for (auto& w : workers)
        w.join();
    ::close(listenFd_);
}

void HttpTestServer::Route(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::string HttpTestServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int HttpTestServer::Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (!path.empty()) {
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int total = 0;
    for (auto& [p, n] : hits_)
        total += n;
    return total;
}

void HttpTestServer::AcceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

void HttpTestServer::Serve(int fd) {
    std::string request;
    char buf[4096];
    // The head can arrive in several pieces and ends with an empty line.
    while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /a HTTP/1.1" gives "/a". A query string stays part of the path, so it must be part of
    // the route too.
    auto sp1 = request.find(' ');
    auto sp2 = request.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);

    // The response is copied under the lock and sent without it, so a stalled connection does not
    // block other requests.
    Response r;
    {
        std::lock_guard lock(mutex_);
        // Counted before the lookup, so a path that gets 404 counts as well.
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end())
            r = it->second;
        else
            r = Response::Status(404, "not found");
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\n";
    // The full size is announced even for a stalling response: with 10 bytes and stallAfter 4, the
    // client gets 4 and keeps waiting for 6.
    if (r.sendLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    for (auto& [k, v] : r.headers)
        head += k + ": " + v + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(fd, head)) return;
    std::string_view body = r.body;
    // The default npos exceeds any body size, so a response stalls only when asked to.
    bool stall = r.stallAfter < body.size();
    if (stall) body = body.substr(0, r.stallAfter);
    if (!SendAll(fd, body) || !stall) return;
    // Hold the line silently until the client hangs up or the server stops.
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
        }
    }
}

bool StepUntilReal(Engine& engine, const std::function<bool()>& done, double wallSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // step, and one met by the last step still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}
