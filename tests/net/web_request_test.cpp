/*
 * Runs WebRequest against a small HTTP server owned by the fixture and checks what a caller can
 * see: result kind, error text, progress, body and the files left on disk. The usual path is to
 * register a route, create the request, call Send and step the engine until isDone, and only then
 * read the outcome. Downloads to disk go into a dl folder below the fixture's directory, which is
 * listed afterwards to catch leftovers. The last test reaches the same end from a routine that
 * awaits the request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"

namespace fs = std::filesystem;

namespace {
// Letters advance by 7 and wrap at 26, so i = 0, 1, 2 give a, h, o. The i / 251 term shifts the
// sequence by one more letter every 251 bytes, which keeps it from repeating every 26, so
// misplaced chunks are more likely to show up in a comparison.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

// Binary mode keeps the bytes as stored, without newline translation. A file that cannot be opened
// reads as an empty string, so compare with a body that is not empty.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives bare names from all levels, without directories. The iterator throws if dir does not
// exist, so the tests list dl only after a download into it has been sent.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    return names;
}

class NetTest : public EngineFixture {
  protected:
    NetTest() { InstallNet(engine()); }

    // True means only that the request ended in time, not that it succeeded; callers check
    // result() next.
    bool Finish(const std::shared_ptr<WebRequest>& r, double seconds = 10) {
        return StepUntilReal(
            engine(), [&] { return r->isDone(); }, seconds);
    }
    std::string Target(const std::string& name) const {
        return (fs::path(dir_.path()) / "dl" / name).string();
    }

    HttpTestServer server;
};

TEST_F(NetTest, BodyArrivesInMemoryWithAndWithoutLength) {
    const std::string body = Pattern(300 * 1024);
    server.Route("/known", body);
    server.Route("/unknown", HttpTestServer::Response::Body(body, false));
    for (const char* path : {"/known", "/unknown"}) {
        SCOPED_TRACE(path);
        auto r = WebRequest::Get(server.Url(path));
        ASSERT_TRUE(r->Send());
        // Send only starts the transfer; the engine has to step before it can finish.
        EXPECT_FALSE(r->isDone());
        ASSERT_TRUE(Finish(r));
        EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
        EXPECT_TRUE(r->error().empty());
        EXPECT_EQ(r->responseCode(), 200);
        EXPECT_EQ(r->text(), body);
        EXPECT_EQ(r->downloadedBytes(), body.size());
        EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);
        // Without a declared length contentLength() stays -1 even after success, though progress
        // still ends at 1.
        EXPECT_EQ(r->contentLength(), std::string(path) == "/known" ? static_cast<int64_t>(body.size()) : -1);
    }
}

TEST_F(NetTest, FailuresCarryTheirKindAndAReason) {
    struct Case {
        std::string url;
        bool starts;
        WebRequestResult result;
        std::string reason;
    };
    std::vector<Case> cases = {
        {server.Url("/missing"), true, WebRequestResult::ProtocolError, "404 Not Found"},
        {"", false, WebRequestResult::ConnectionError, "empty"},
        {"no address at all", false, WebRequestResult::ConnectionError, "Malformed"},
        {"ftp://127.0.0.1/file", false, WebRequestResult::ConnectionError, "Unsupported scheme \"ftp\""},
        {"gopher://127.0.0.1/", false, WebRequestResult::ConnectionError, "only http, https and file"},
        {WebRequest::FileUrl(dir_.path() + "/absent.bin"), true, WebRequestResult::ConnectionError,
         "absent.bin"},
    };
    {
        // Nothing listens on a port once its server is gone.
        auto gone = std::make_unique<HttpTestServer>();
        // The URL is taken while the server lives; leaving the scope destroys it, so the later
        // request finds a dead port.
        cases.push_back({gone->Url("/x"), true, WebRequestResult::ConnectionError, ""});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = WebRequest::Get(c.url);
        // An address refused up front makes Send return false, yet the request must still count as
        // done and carry a result and an error, so the checks below hold for both kinds of case.
        EXPECT_EQ(r->Send(), c.starts);
        ASSERT_TRUE(Finish(r));
        EXPECT_EQ(r->result(), c.result);
        EXPECT_FALSE(r->error().empty());
        EXPECT_NE(r->error().find(c.reason), std::string::npos) << r->error();
    }
}

TEST_F(NetTest, OfflineFailsNetworkAddressesAtOnceButReadsLocalFiles) {
    server.Route("/a", "hello");
    // The space and the # need escaping in a URL: a bare # would start a fragment and cut the path
    // short.
    std::string local = dir_.path() + "/local file #1.txt";
    std::ofstream(local) << "cached";
    Application::offline(true);
    auto net = WebRequest::Get(server.Url("/a"));
    // Unlike a malformed address, being offline does not make Send return false. The request is
    // already done when Send returns, with no engine step between.
    EXPECT_TRUE(net->Send());
    EXPECT_TRUE(net->isDone());
    EXPECT_EQ(net->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(net->error().find("Offline"), std::string::npos);

    auto file = WebRequest::Get(WebRequest::FileUrl(local));
    ASSERT_TRUE(file->Send());
    ASSERT_TRUE(Finish(file));
    Application::offline(false);
    EXPECT_EQ(file->result(), WebRequestResult::Success) << file->error();
    EXPECT_EQ(file->text(), "cached");
    EXPECT_EQ(server.Hits(), 0);
}

TEST_F(NetTest, FileDownloadAppearsOnlyWhenComplete) {
    const std::string body = Pattern(200 * 1024);
    server.Route("/ok", body);
    auto ok = WebRequest::GetToFile(server.Url("/ok"), Target("ok.bin"));
    ASSERT_TRUE(ok->Send());
    ASSERT_TRUE(Finish(ok));
    EXPECT_EQ(ok->result(), WebRequestResult::Success) << ok->error();
    EXPECT_EQ(ReadAll(Target("ok.bin")), body);
    // The body went to the file, so no copy is kept in memory.
    EXPECT_TRUE(ok->data().empty());

    // An error page must never become the file.
    auto missing = WebRequest::GetToFile(server.Url("/missing"), Target("missing.bin"));
    ASSERT_TRUE(missing->Send());
    ASSERT_TRUE(Finish(missing));
    EXPECT_EQ(missing->result(), WebRequestResult::ProtocolError);
    // Exactly one name: neither missing.bin nor a temporary file of the failed download may
    // remain.
    EXPECT_EQ(FilesIn(dir_.path() + "/dl"), std::vector<std::string>{"ok.bin"});
}

TEST_F(NetTest, StalledBodyKeepsItsProgressAndAbortOrDropRemovesThePartialFile) {
    const std::string body = Pattern(100 * 1000);
    // The server declares 100,000 bytes but stops after 40,000, which gives the progress of 0.4
    // expected below.
    server.Route("/stall", HttpTestServer::Response::Stalling(body, 40 * 1000));
    // Both rounds use the same target, so the second also relies on the first having left nothing
    // in dl.
    for (bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "abort" : "drop");
        auto r = WebRequest::GetToFile(server.Url("/stall"), Target("big.bin"));
        ASSERT_TRUE(r->Send());
        ASSERT_TRUE(StepUntilReal(engine(), [&] { return r->downloadedBytes() >= 40 * 1000; }));
        // Extra frames show that the request stays pending and its numbers hold still while no
        // data comes.
        engine().StepFrames(5);
        EXPECT_FALSE(r->isDone());
        EXPECT_EQ(r->downloadedBytes(), 40u * 1000);
        EXPECT_EQ(r->contentLength(), 100 * 1000);
        EXPECT_NEAR(r->downloadProgress(), 0.4f, 1e-6);
        EXPECT_EQ(FilesIn(dir_.path() + "/dl").size(), 1u); // the partial file, under another name
        EXPECT_FALSE(fs::exists(Target("big.bin")));
        if (abort) {
            r->Abort();
            EXPECT_TRUE(r->isDone());
            EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
            EXPECT_EQ(r->error(), "Request aborted");
        } else {
            // This is the test's only handle. Releasing it has to cancel the transfer and delete
            // the partial file at once, since no engine step runs before the checks.
            r.reset();
        }
        EXPECT_TRUE(FilesIn(dir_.path() + "/dl").empty());
        EXPECT_EQ(WebRequest::inFlight(), 0);
    }
}

TEST_F(NetTest, RedirectsAreFollowedWithinLimitAndNeverToLocalFiles) {
    std::string secret = dir_.path() + "/secret.txt";
    std::ofstream(secret) << "top secret";
    server.Route("/final", "landed");
    server.Route("/hop", HttpTestServer::Response::Redirect("/final"));
    server.Route("/loop", HttpTestServer::Response::Redirect("/loop"));
    server.Route("/local", HttpTestServer::Response::Redirect(WebRequest::FileUrl(secret)));

    auto hop = WebRequest::Get(server.Url("/hop"));
    ASSERT_TRUE(hop->Send());
    ASSERT_TRUE(Finish(hop));
    EXPECT_EQ(hop->result(), WebRequestResult::Success) << hop->error();
    EXPECT_EQ(hop->text(), "landed");

    auto loop = WebRequest::Get(server.Url("/loop"));
    // The limit counts redirects, not requests: the first request plus three followed redirects
    // make the 4 hits expected below, and the fourth redirect fails the request.
    loop->maxRedirects = 3;
    ASSERT_TRUE(loop->Send());
    ASSERT_TRUE(Finish(loop));
    EXPECT_EQ(loop->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(server.Hits("/loop"), 4);

    auto local = WebRequest::Get(server.Url("/local"));
    ASSERT_TRUE(local->Send());
    ASSERT_TRUE(Finish(local));
    // Which failure is reported is left open; what matters is that the file's content never
    // reaches text().
    EXPECT_NE(local->result(), WebRequestResult::Success);
    EXPECT_EQ(local->text().find("secret"), std::string::npos);
}

TEST_F(NetTest, OversizedBodyFailsWithoutAFile) {
    server.Route("/big", Pattern(64 * 1024));
    for (bool toFile : {false, true}) {
        auto r = toFile ? WebRequest::GetToFile(server.Url("/big"), Target("big.bin"))
                        : WebRequest::Get(server.Url("/big"));
        // The body has 65,536 bytes, far over this limit. The error has to name the limit, and the
        // rule holds in memory and on disk alike.
        r->maxBytes = 1000;
        ASSERT_TRUE(r->Send());
        ASSERT_TRUE(Finish(r));
        EXPECT_EQ(r->result(), WebRequestResult::DataProcessingError);
        EXPECT_NE(r->error().find("1000"), std::string::npos);
        EXPECT_FALSE(fs::exists(Target("big.bin")));
    }
}

class AwaitsRequest : public Component {
  public:
    // Holds the request alive while the routine is suspended; it must be set before Fetch runs.
    std::shared_ptr<WebRequest> request;
    bool resumed = false;
    bool doneWhenResumed = false;
    std::string text;

    Routine Fetch() {
        request->Send();
        co_await *request;
        // The state is copied at the moment of resuming, so the test can tell that the request was
        // already done then and not just later.
        resumed = true;
        doneWhenResumed = request->isDone();
        text = request->text();
    }
};

TEST_F(NetTest, RoutinesAwaitTheRequest) {
    server.Route("/a", "awaited");
    auto* c = GameObject::Create("fetcher")->AddComponent<AwaitsRequest>();
    c->request = WebRequest::Get(server.Url("/a"));
    c->StartRoutine(c->Fetch());
    EXPECT_FALSE(c->resumed);
    ASSERT_TRUE(StepUntilReal(engine(), [&] { return c->resumed; }));
    EXPECT_TRUE(c->doneWhenResumed);
    EXPECT_EQ(c->text, "awaited");
}
} // namespace
