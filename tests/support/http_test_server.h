#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 with a port of its own, for tests that need a real peer.
// Each connection answers one GET from a table of routes and closes; unknown paths get 404.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class Engine;

class HttpTestServer {
  public:
    struct Response {
        int status = 200;
        std::string body;
        // false: no Content-Length; the body ends when the connection closes.
        bool sendLength = true;
        // Sends only this many bytes of the body, then holds the connection open without a
        // word until the client gives up or the server stops.
        size_t stallAfter = std::string::npos;
        std::vector<std::pair<std::string, std::string>> headers;

        static Response Body(std::string body, bool sendLength = true) {
            Response r;
            r.body = std::move(body);
            r.sendLength = sendLength;
            return r;
        }
        static Response Status(int status, std::string body = {}) {
            Response r = Body(std::move(body));
            r.status = status;
            return r;
        }
        static Response Stalling(std::string body, size_t after) {
            Response r = Body(std::move(body));
            r.stallAfter = after;
            return r;
        }
        static Response Redirect(std::string location) {
            Response r = Status(302);
            r.headers.emplace_back("Location", std::move(location));
            return r;
        }
    };

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void Route(const std::string& path, Response response);
    void Route(const std::string& path, std::string body) { Route(path, Response::Body(std::move(body))); }
    // "http://127.0.0.1:<port>" + path
    std::string Url(std::string_view path) const;
    int port() const { return port_; }
    // GET requests seen for `path` (all paths when empty).
    int Hits(const std::string& path = {}) const;

  private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
    std::thread acceptThread_;
};

// Steps the engine until `done` holds or `wallSeconds` of real time passed, sleeping a little
// per frame so that a real peer gets the time it needs. Returns whether `done` held.
bool StepUntilReal(Engine& engine, const std::function<bool()>& done, double wallSeconds = 10);
