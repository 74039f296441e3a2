#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Engine;

enum class WebRequestResult {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,
    ProtocolError = 3,
    DataProcessingError = 4
};

// One GET over http, https or file://, on the runtime's libcurl multi handle. The transfer moves
// on only when WebRequest::Pump runs (once per frame through InstallNet), so every state change
// happens on the main thread. The body goes into memory or into a file; a file is written beside
// its target and renamed into place only on success, so an abort, a failure or a crash never
// leaves a partial file under the target's name.
//
// Keep the shared_ptr while the request runs: destroying it aborts the transfer.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> GetToFile(std::string url, std::string path);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings, read by Send.
    int maxRedirects = 5;
    // Bodies beyond this fail with DataProcessingError instead of filling memory or the disk.
    uint64_t maxBytes = 256ull << 20;
    // Last line of defence for callers without their own time-out: a transfer that moves no byte
    // for this many real seconds fails. Callers that watch progress themselves use shorter ones.
    long stallSeconds = 60;
    long connectTimeoutSeconds = 30;

    // Starts the transfer. False when it cannot start at all (empty or malformed address, a scheme
    // other than http, https or file, a target file that cannot be created); the request is then
    // done and error() says why. In offline mode http and https requests start and fail at once.
    bool Send();
    // Stops the transfer: done, ConnectionError, "Request aborted"; a partial file is removed.
    // Nothing happens when the request is already done.
    void Abort();

    bool isDone() const { return done_; }
    WebRequestResult result() const { return result_; }
    // The status code of the last response (0 for file:// and before headers arrived).
    long responseCode() const { return responseCode_; }
    // A header of the last response, the name matched ignoring case; "" when absent.
    std::string responseHeader(std::string_view name) const;
    // Empty unless the request failed.
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }
    // The file the body goes to; empty for requests into memory.
    const std::string& filePath() const { return filePath_; }

    uint64_t downloadedBytes() const { return downloaded_; }
    // Announced body size, -1 while unknown.
    int64_t contentLength() const { return contentLength_; }
    // 0..1: downloaded / announced size; 0 while the size is unknown; 1 once done.
    float downloadProgress() const;

    // The body of a request into memory.
    const std::vector<std::byte>& data() const { return body_; }
    // Moves the body out, leaving the request without it.
    std::vector<std::byte> TakeData() { return std::move(body_); }
    std::string text() const;

    // `co_await *request` inside a routine resumes once it is done.
    struct Awaiter {
        std::weak_ptr<WebRequest> request;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const {}
    };
    Awaiter operator co_await() { return Awaiter{weak_from_this()}; }

    // Moves every running transfer on and completes the finished ones.
    static void Pump();
    static int inFlight();
    // Removes the "<target>.<n>.part" files under `folder` that no running request writes: what a
    // download left when the game was killed mid-transfer. Returns how many went.
    static int SweepStaleParts(const std::string& folder);
    // A file:// address for a local path, with the characters a URL cannot carry escaped.
    static std::string FileUrl(std::string_view path);

    // Use Get or GetToFile; public only for std::make_shared.
    struct Transfer;
    explicit WebRequest(std::string url, std::string path);

  private:
    friend struct NetState;
    void Finish(WebRequestResult result, std::string error);
    void Complete(int curlCode);
    void Release();
    void RemovePartialFile();

    std::string url_;
    std::string filePath_;
    std::string partPath_;
    std::unique_ptr<Transfer> transfer_;
    std::vector<std::byte> body_;
    std::string error_;
    std::vector<std::pair<std::string, std::string>> headers_;
    WebRequestResult result_ = WebRequestResult::InProgress;
    long responseCode_ = 0;
    uint64_t downloaded_ = 0;
    int64_t contentLength_ = -1;
    bool sent_ = false;
    bool done_ = false;
};

// Adds the system that pumps the network at the start of each frame. Calling it again for the
// same engine does nothing more.
void InstallNet(Engine& engine);
