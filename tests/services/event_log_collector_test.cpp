// Batches to a collector: a real HTTP peer on 127.0.0.1, answers of every kind, and no peer at all.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "services/EventLog.h"
#include "support/http_test_server.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using CloudServices::Params;

namespace {
// A minimal HTTP/1.1 POST over a plain socket: the build's own transport stands in here, so
// what is tested is the service's batching, retrying and bounding against a real peer.
int PostOverTcp(const std::string& url, const std::string& body) {
    // Returns the HTTP status, or 0 when none was obtained: a URL of another form, a failed
    // connection or send, or no proper answer.
    const std::string scheme = "http://127.0.0.1:";
    if (url.rfind(scheme, 0) != 0) return 0;
    size_t slash = url.find('/', scheme.size());
    // The scheme part is 17 characters long, so with port 8080 and path /collect the slash is at
    // 21 and the port is the 4 characters from 17. With no slash, npos less 17 is still huge, and
    // substr takes all that is left.
    int port = std::stoi(url.substr(scheme.size(), slash - scheme.size()));
    std::string path = slash == std::string::npos ? "/" : url.substr(slash);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 0;
    }
    std::string request =
        "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-ndjson\r\n" +
        "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // MSG_NOSIGNAL turns a peer that has closed early into an error return; otherwise SIGPIPE
    // would end the whole test program. A partial send counts as a failure too.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return 0;
    }
    std::string answer;
    char buf[1024];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Gives up after five seconds of silence, so a peer that never answers cannot hang the
        // sender.
        if (::poll(&p, 1, 5000) <= 0) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
        // Only the status line is needed, so reading stops at the first line end.
        if (answer.find("\r\n") != std::string::npos) break;
    }
    ::close(fd);
    // The prefix takes 9 characters and the status the next three, hence the minimum of 12.
    // "HTTP/1.1 204 No Content" gives 204.
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

// A port nobody listens on: bound and closed again.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // sin_port is left at 0, so bind picks a free port, and getsockname below reads back which one
    // it was.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Tests the condition before looking at the clock, so one that already holds returns true at once,
// whatever the limit.
bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class EventLogCollector : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests do not read each other's event files.
        folder = (fs::temp_directory_path() /
                  ("starfall-collector-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Records every body it carries, then posts it for real.
    EventLogService::Options Options(const std::string& url) {
        EventLogService::Options o;
        o.collector = url;
        // Small batches and retry delays of 10 to 50 ms let the tests fill batches and use up
        // retries quickly.
        o.batchMaxEvents = 4;
        o.retryBaseSeconds = 0.01;
        o.retryMaxSeconds = 0.05;
        o.transport = [this](const std::string& u, const std::string& body) {
            {
                // The transport runs on the sender's thread while the test reads bodies, so both
                // sides take the mutex. It is released before the post, so a slow peer does not
                // block the test. The lambda holds this, so the log must be destroyed before the
                // fixture.
                std::lock_guard lock(mutex);
                bodies.push_back(body);
            }
            return PostOverTcp(u, body);
        };
        return o;
    }

    std::string folder;
    std::mutex mutex;
    std::vector<std::string> bodies;
};

TEST_F(EventLogCollector, BatchesArriveInOrderAndAnOpenBatchGoesOnFlushOrWhenOld) {
    HttpTestServer server;
    server.Route("/collect", HttpTestServer::Response::Status(204));
    auto o = Options(server.Url("/collect"));
    o.batchMaxSeconds = 0.05;
    auto log = MakeEventLog(folder, o);
    for (int i = 0; i < 10; ++i)
        log->LogEvent("e" + std::to_string(i), Params{{"i", int64_t{i}}});
    log->Flush(); // two full batches and the open one of two
    ASSERT_TRUE(WaitFor([&] { return log->collectorStats().sentEvents == 10; }));
    auto stats = log->collectorStats();
    // Ten events in batches of at most four make 4 + 4 + 2.
    EXPECT_EQ(stats.sentBatches, 3);
    EXPECT_EQ(stats.outboxBatches, 0u);
    EXPECT_EQ(server.Hits("/collect"), 3);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(bodies.size(), 3u);
        std::string all = bodies[0] + bodies[1] + bodies[2];
        size_t at = 0;
        for (int i = 0; i < 10; ++i) { // the same lines as the local log, in order
            // Each search starts at the previous hit, so an event that arrived too early is not
            // found. The closing quote makes the name match in full.
            size_t next = all.find("\"name\":\"e" + std::to_string(i) + "\"", at);
            ASSERT_NE(next, std::string::npos) << i;
            at = next;
        }
    }
    // A lone event is not held back for ever.
    log->LogEvent("lone", {});
    // There is no Flush and only one event of the four that fill a batch, so only batchMaxSeconds
    // can send this one.
    EXPECT_TRUE(WaitFor([&] { return log->collectorStats().sentEvents == 11; }));
}

TEST_F(EventLogCollector, AServerErrorIsRetriedABoundedNumberOfTimesThenGivenUp) {
    HttpTestServer server;
    server.Route("/collect", HttpTestServer::Response::Status(500, "down"));
    LogCapture capture;
    auto o = Options(server.Url("/collect"));
    o.maxRetries = 3;
    auto log = MakeEventLog(folder, o);
    log->LogEvent("a", {});
    log->Flush();
    // The drop is counted once the retries are used up, so waiting for it means that the attempts
    // are over when the hits are counted.
    ASSERT_TRUE(WaitFor([&] { return log->collectorStats().droppedEvents == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // no late extra attempt
    EXPECT_EQ(server.Hits("/collect"), 4);                       // the first and three retries
    EXPECT_EQ(log->collectorStats().outboxBatches, 0u);
    EXPECT_EQ(capture.Count("gave up a batch of 1 events after 4 attempts"), 1);
    // The event itself stays in the local log.
    EXPECT_NE(Slurp(folder + "/events.jsonl").find("\"name\":\"a\""), std::string::npos);
}

TEST_F(EventLogCollector, ARefusalIsNotRetried) {
    HttpTestServer server; // no route: 404
    auto log = MakeEventLog(folder, Options(server.Url("/nowhere")));
    log->LogEvent("a", {});
    log->Flush();
    // The 404 is final: the event is dropped after one request, unlike the 500 above, which used
    // up its retries.
    ASSERT_TRUE(WaitFor([&] { return log->collectorStats().droppedEvents == 1; }));
    EXPECT_EQ(server.Hits("/nowhere"), 1);
}

TEST_F(EventLogCollector, AnUnreachableCollectorKeepsABoundedOutboxAndLogStillWrites) {
    LogCapture capture;
    auto o = Options("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/collect");
    // Each event is a batch of its own, so counts of batches and of events are the same below.
    o.batchMaxEvents = 1;
    o.outboxCapacity = 3;
    // Enough retries that no batch is given up during the test, so every drop counted below comes
    // from the full outbox.
    o.maxRetries = 1000;
    o.retryBaseSeconds = 0.01;
    o.retryMaxSeconds = 0.02;
    auto log = MakeEventLog(folder, o);
    for (int i = 0; i < 20; ++i) {
        log->LogEvent("offline", Params{{"i", int64_t{i}}});
        log->Flush();
        EXPECT_LE(log->collectorStats().outboxBatches, 3u);
    }
    // The sender tries on its own thread: give it its first attempt.
    for (int i = 0; i < 500 && log->collectorStats().attempts < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto stats = log->collectorStats();
    EXPECT_EQ(stats.outboxBatches, 3u);
    // Twenty events less the three that the outbox holds.
    EXPECT_EQ(stats.droppedEvents, 17);
    EXPECT_EQ(stats.sentEvents, 0);
    EXPECT_GE(stats.attempts, 1);
    // Seventeen events were dropped, yet the warning appears once, so a long time offline does not
    // flood the log.
    EXPECT_EQ(capture.Count("outbox is full"), 1);
    // Quitting with an unsent outbox neither waits for the peer nor loses the local lines.
    auto start = std::chrono::steady_clock::now();
    // Destroying the log stops its sender. The limit of five seconds shows that it does not work
    // through the remaining retries first.
    log.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(capture.Contains("3 events not sent to the collector"));
    std::string raw = Slurp(folder + "/events.jsonl");
    // One line for each event logged, including the 17 that the outbox dropped: the local file
    // does not depend on the collector.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 20);
}
} // namespace
