/*
 * Drives HttpRemoteConfig over real loopback HTTP and checks what it reports, caches and serves
 * after each kind of answer. A test routes a document or fault on a local server, builds a client
 * with Make, lets Fetch step the engine until the callback arrives, then calls Activate before
 * reading new values. The clients of one test share the fixture's folder, so a cache written by
 * one is seen by the next, and they share its clock, which tests move by assigning `now`.
 * SlowServer stands in where a reply has to be held back while frames run.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "services/RemoteConfig.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"

namespace fs = std::filesystem;
using CloudServices::FetchFailureReason;
using CloudServices::LastFetchStatus;
using CloudServices::TaskResult;
using Response = HttpTestServer::Response;

namespace {

// Answers each GET with `body` only after `delay`: a server slower than the frames around it.
class SlowServer {
  public:
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back for Url. The thread starts last because Loop uses the listening socket
    // straight away.
    SlowServer(std::string body, std::chrono::milliseconds delay) : body_(std::move(body)), delay_(delay) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    // The order matters: the flag ends Loop, the join waits for it, and only then is the socket
    // closed, so the thread does not poll a closed or reused descriptor.
    ~SlowServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    int requests() const { return requests_; }
    bool answered() const { return answered_; }

  private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again when no client connects; an
            // unlimited poll would hang the destructor's join.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ++requests_;
            char buf[4096];
            (void)::recv(c, buf, sizeof buf, 0);
            auto until = std::chrono::steady_clock::now() + delay_;
            // The delay is slept in 5 ms slices so that destruction can cut it short; the reply is
            // then sent at once.
            while (!stop_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Content-Length counts the body alone, and the blank line ends the headers.
            // MSG_NOSIGNAL on the send turns a client that has already hung up into an error
            // return instead of a SIGPIPE that would end the test process.
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                "\r\nConnection: close\r\n\r\n" + body_;
            (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            // Set after send returns, so a test that reads false knows the reply had not yet been
            // fully handed over.
            answered_ = true;
            ::close(c);
        }
    }
    std::string body_;
    std::chrono::milliseconds delay_;
    int fd_ = -1;
    int port_ = 0;
    // These three are atomic because the test thread and the server thread both touch them without
    // a lock.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

class RemoteConfigHttpTest : public EngineFixture {
  protected:
    RemoteConfigHttpTest() { InstallNet(engine()); }

    // The clock reads the fixture's `now` at each call, so assigning to it also moves time for
    // clients already made. The default of 0 for suggestUpdateVersion is what later tests look for
    // as proof that no fetched value was applied.
    std::shared_ptr<HttpRemoteConfig> Make(const std::string& address) {
        auto c = std::make_shared<HttpRemoteConfig>(dir_.path(), address);
        c->SetClock([this] { return now; });
        c->SetDefaults({{"suggestUpdateVersion", int64_t{0}}, {"minLevelToShowInter", int64_t{1}}}, {});
        return c;
    }

    struct Outcome {
        bool done = false;
        int calls = 0;
        TaskResult result;
    };
    // Fetches and waits for the answer, checking it never comes inside the call and comes once.
    Outcome Fetch(HttpRemoteConfig& c, int64_t expiration = 12 * 3600, double wallSeconds = 10) {
        // The callback shares ownership of the record because it may still fire after a timed-out
        // wait has returned; a reference to a local would dangle.
        auto out = std::make_shared<Outcome>();
        c.Fetch(expiration, [out](const TaskResult& r) {
            ++out->calls;
            out->result = r;
        });
        EXPECT_EQ(out->calls, 0) << "completed inside the call";
        out->done = StepUntilReal(
            engine(), [&] { return out->calls > 0; }, wallSeconds);
        // Extra frames give a wrongly repeated callback the chance to show up in the count below.
        for (int i = 0; i < 5; ++i)
            engine().Step();
        EXPECT_EQ(out->calls, out->done ? 1 : 0);
        return *out;
    }
    // Like a fetch, activation must finish from the frame loop, not inside the call; values are
    // read only after that.
    void Activate(HttpRemoteConfig& c) {
        bool done = false;
        c.Activate([&](const TaskResult&) { done = true; });
        EXPECT_FALSE(done);
        EXPECT_TRUE(StepUntilReal(engine(), [&] { return done; }));
    }
    // The marker keeps a missing key distinct from one whose text is empty.
    std::string Value(const HttpRemoteConfig& c, const std::string& key) {
        auto v = c.GetValue(key);
        return v ? v->text : "<absent>";
    }
    std::string CachePath() const { return (fs::path(dir_.path()) / HttpRemoteConfig::kCacheFile).string(); }

    int64_t now = 1'700'000'000;
    HttpTestServer server;
};

TEST_F(RemoteConfigHttpTest, AFetchedDocumentOverridesTheDefaultsOnlyOnceActivated) {
    server.Route("/config", R"({"suggestUpdateVersion": 7, "poseMinLevelToShowInter": 3, "ratio": 1.5,
                                "flag": true, "name": "blue", "list": [1, 2]})");
    auto c = Make(server.Url("/config"));
    LogCapture log;
    Outcome o = Fetch(*c);
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.result.state, TaskResult::State::Completed);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(c->Info().fetchTime, now);
    // The fetch has succeeded, yet the default 0 still shows; the 7 appears only after Activate.
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "0") << "fetched values wait for Activate";

    Activate(*c);
    EXPECT_EQ(c->GetValue("suggestUpdateVersion")->LongValue(), 7);
    EXPECT_EQ(c->GetValue("poseMinLevelToShowInter")->LongValue(), 3);
    // The document does not name this key, so activation leaves its default of 1 in place.
    EXPECT_EQ(Value(*c, "minLevelToShowInter"), "1");
    EXPECT_DOUBLE_EQ(c->GetValue("ratio")->DoubleValue(), 1.5);
    EXPECT_TRUE(c->GetValue("flag")->BooleanValue());
    EXPECT_EQ(Value(*c, "name"), "blue");
    // A value the service cannot hold is left out, with a word in the log.
    EXPECT_EQ(Value(*c, "list"), "<absent>");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"list\""));
    // Keys are the sorted union of defaults and activated values: one key from the defaults alone,
    // four from the document alone and one from both. The rejected list is missing.
    EXPECT_EQ(c->Keys(),
              (std::vector<std::string>{"flag", "minLevelToShowInter", "name", "poseMinLevelToShowInter",
                                        "ratio", "suggestUpdateVersion"}));
    EXPECT_EQ(server.Hits("/config"), 1);
}

TEST_F(RemoteConfigHttpTest, AKeyMissingFromTheDocumentKeepsItsDefaultOrStaysAbsent) {
    server.Route("/config", R"({"suggestUpdateVersion": 9})");
    auto c = Make(server.Url("/config"));
    ASSERT_TRUE(Fetch(*c).done);
    Activate(*c);
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "9");
    EXPECT_EQ(Value(*c, "minLevelToShowInter"), "1");
    // Neither the defaults nor the document has this key, so the result is empty rather than a
    // zero value.
    EXPECT_FALSE(c->GetValue("poseMinLevelToShowInter"));
    EXPECT_EQ(c->Keys(), (std::vector<std::string>{"minLevelToShowInter", "suggestUpdateVersion"}));
}

TEST_F(RemoteConfigHttpTest, ASlowServerAnswersLaterOnceWhileTheServiceSaysPending) {
    // The 800 ms must comfortably outlast both Fetch calls and the ten frames below, or the
    // Pending checks would race the reply.
    SlowServer slow(R"({"suggestUpdateVersion": 4})", std::chrono::milliseconds(800));
    auto c = Make(slow.Url());
    auto calls = std::make_shared<int>(0);
    c->Fetch(12 * 3600, [calls](const TaskResult&) { ++*calls; });
    // The call came back before the server had answered: nothing waits on the network.
    EXPECT_FALSE(slow.answered());
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Pending);
    // A second fetch meanwhile joins the first instead of asking again.
    auto second = std::make_shared<int>(0);
    c->Fetch(12 * 3600, [second](const TaskResult&) { ++*second; });
    for (int i = 0; i < 10; ++i)
        engine().Step();
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Pending);

    ASSERT_TRUE(StepUntilReal(engine(), [&] { return *calls > 0; }));
    // Both callbacks are due from the one answer; these frames let the second arrive and would
    // expose a repeat of either.
    for (int i = 0; i < 10; ++i)
        engine().Step();
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(slow.requests(), 1);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
    Activate(*c);
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "4");
}

TEST_F(RemoteConfigHttpTest, ARequestPastItsTimeLimitFailsOnce) {
    server.Route("/config", Response::Stalling(R"({"suggestUpdateVersion": 4})", 5));
    auto c = Make(server.Url("/config"));
    // The limit must be shorter than the server's stall, so that the client gives up before the
    // full document arrives.
    c->SetRequestTimeLimit(0.5);
    Outcome o = Fetch(*c);
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.result.state, TaskResult::State::Faulted);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Error);
    // Activating after a failed fetch is allowed and changes nothing.
    Activate(*c);
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "0");
}

TEST_F(RemoteConfigHttpTest, ServerFaultsAndBadDocumentsAreFailuresThatKeepTheDefaults) {
    struct Case {
        const char* name;
        Response response;
    };
    // The two bad documents differ: the first lacks its closing brace and does not parse, the
    // second is valid JSON with an array at the root. In the last, the text alone fills
    // kMaxDocumentBytes and the nine characters around it push the document over the limit.
    const std::vector<Case> cases = {
        {"404", Response::Status(404, "gone")},
        {"500", Response::Status(500, "oops")},
        {"not JSON", Response::Body("{\"suggestUpdateVersion\": 7")},
        {"not an object", Response::Body("[7]")},
        {"too large",
         Response::Body("{\"a\": \"" + std::string(HttpRemoteConfig::kMaxDocumentBytes, 'x') + "\"}")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        server.Route("/config", k.response);
        // A new client for each case keeps status and fetch time from carrying over; the folder is
        // shared, so a cache file left by an earlier case would be caught below.
        auto c = Make(server.Url("/config"));
        LogCapture log;
        Outcome o = Fetch(*c);
        ASSERT_TRUE(o.done);
        EXPECT_EQ(o.result.state, TaskResult::State::Faulted);
        EXPECT_FALSE(o.result.errors.empty());
        EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Error);
        // Zero means no fetch has succeeded yet; a failure must not stamp the current time.
        EXPECT_EQ(c->Info().fetchTime, 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Fetch failed"));
        Activate(*c);
        EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "0");
        EXPECT_FALSE(fs::exists(CachePath())) << "a failure is never cached";
    }
}

TEST_F(RemoteConfigHttpTest, AnUnreachableServerIsAFailure) {
    std::string address;
    {
        // This server is destroyed at the end of the block, which leaves a well-formed address
        // with nothing listening behind it.
        HttpTestServer gone;
        address = gone.Url("/config");
    }
    auto c = Make(address);
    Outcome o = Fetch(*c);
    ASSERT_TRUE(o.done);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigHttpTest, TooManyRequestsThrottlesUntilItsEndTime) {
    Response tooMany = Response::Status(429, "slow down");
    tooMany.headers.emplace_back("Retry-After", "120");
    server.Route("/config", tooMany);
    auto c = Make(server.Url("/config"));
    ASSERT_TRUE(Fetch(*c).done);
    // A copy, so the end time stays at hand while later fetches change the client's own state.
    auto info = c->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    ASSERT_GT(info.throttledEndTime, now);
    EXPECT_EQ(info.throttledEndTime, now + 120); // the answer's Retry-After

    // Up to the end time the service answers for itself.
    server.Route("/config", R"({"suggestUpdateVersion": 2})");
    // The end time is exclusive. With a Retry-After of 120, a fetch at second 119 is refused
    // without a request, and one at second 120 goes out. The expiration of 0 keeps document age
    // from deciding either result.
    now = info.throttledEndTime - 1;
    ASSERT_TRUE(Fetch(*c, 0).done);
    EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(server.Hits("/config"), 1);

    now = info.throttledEndTime;
    ASSERT_TRUE(Fetch(*c, 0).done);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(server.Hits("/config"), 2);
}

TEST_F(RemoteConfigHttpTest, ACachedDocumentServesFetchesWithinTheExpirationAcrossRestarts) {
    server.Route("/config", R"({"suggestUpdateVersion": 5})");
    const int64_t expiration = 12 * 3600;
    const int64_t first = now;
    // This client is gone by the end of the statement, so what the next one knows must come from
    // the cache file.
    ASSERT_TRUE(Fetch(*Make(server.Url("/config")), expiration).done);
    ASSERT_TRUE(fs::exists(CachePath()));

    // A later launch, within the expiration: no request, the cached values and their fetch time.
    server.Route("/config", R"({"suggestUpdateVersion": 6})");
    // The document is then 43199 seconds old against an expiration of 43200, the last second at
    // which the cache may answer. The route already holds 6, so reading 5 proves where the value
    // came from.
    now = first + expiration - 1;
    auto c = Make(server.Url("/config"));
    ASSERT_TRUE(Fetch(*c, expiration).done);
    EXPECT_EQ(server.Hits("/config"), 1);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(c->Info().fetchTime, first);
    Activate(*c);
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "5");

    // Past it, the server is asked again.
    now = first + expiration;
    // At an age of exactly 43200 seconds the cache no longer counts, even for a client that holds
    // its values.
    ASSERT_TRUE(Fetch(*c, expiration).done);
    EXPECT_EQ(server.Hits("/config"), 2);
    EXPECT_EQ(c->Info().fetchTime, now);
    Activate(*c);
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "6");

    // Another address's cache is not this one's.
    server.Route("/other", R"({"suggestUpdateVersion": 8})");
    // The cached document is zero seconds old here, so the different address is the one reason for
    // a request.
    ASSERT_TRUE(Fetch(*Make(server.Url("/other")), expiration).done);
    EXPECT_EQ(server.Hits("/other"), 1);
}

TEST_F(RemoteConfigHttpTest, ACorruptCacheIsLoggedAndIgnored) {
    server.Route("/config", R"({"suggestUpdateVersion": 3})");
    // The first text is not JSON at all; the second parses, but each field has the wrong type.
    // Both must be dropped without failing the fetch.
    for (const char* bytes : {"{ not json", R"({"address": 5, "fetchTime": "x", "values": []})"}) {
        SCOPED_TRACE(bytes);
        // On the second pass this overwrites the good cache that the first pass left behind;
        // otherwise no request would be made.
        std::ofstream(CachePath()) << bytes;
        LogCapture log;
        auto c = Make(server.Url("/config"));
        ASSERT_TRUE(Fetch(*c).done);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "is unreadable"));
        EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Success);
        Activate(*c);
        EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "3");
    }
    EXPECT_EQ(server.Hits("/config"), 2);
    // The fresh document replaced the broken cache.
    auto c = Make(server.Url("/config"));
    // The clock has not moved, so a readable cache answers this fetch and the hit count stays at
    // 2.
    ASSERT_TRUE(Fetch(*c).done);
    EXPECT_EQ(server.Hits("/config"), 2);
}

TEST_F(RemoteConfigHttpTest, WithoutAnAddressNothingIsAskedAndTheDefaultsStand) {
    auto c = Make("");
    Outcome o = Fetch(*c);
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.result.state, TaskResult::State::Faulted);
    EXPECT_EQ(c->Info().lastFetchStatus, LastFetchStatus::Failure);
    // A missing address is reported as Invalid, whereas network and document failures give Error.
    EXPECT_EQ(c->Info().lastFetchFailureReason, FetchFailureReason::Invalid);
    EXPECT_EQ(WebRequest::inFlight(), 0);
    Activate(*c);
    EXPECT_EQ(Value(*c, "suggestUpdateVersion"), "0");
    EXPECT_EQ(c->Keys(), (std::vector<std::string>{"minLevelToShowInter", "suggestUpdateVersion"}));
}

} // namespace
