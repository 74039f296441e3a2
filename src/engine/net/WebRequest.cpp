/*
 * Downloads http, https and file addresses into memory or to disk over one shared curl multi
 * handle. Send checks the address, builds a Transfer and lists the request as active; Pump, run
 * when the engine polls events, lets curl feed OnHeader and OnBody and hands ended transfers to
 * Complete. Success, failure and abort end in Finish, which records the result before freeing the
 * handle and file. The active list holds raw pointers and has no lock, so requests must be sent,
 * pumped, aborted and destroyed on one thread.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/routine/Wait.h"

namespace fs = std::filesystem;

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The scheme before "://", lower-cased; empty when the address has none.
std::string SchemeOf(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        auto u = static_cast<unsigned char>(c);
        // One character outside letters, digits, plus, minus and dot makes the whole address count
        // as having no scheme, which Send reports as malformed.
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(u));
    }
    return scheme;
}

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}
} // namespace

// The multi handle and the requests on it. It lives until static destruction; requests kept in
// other statics that outlive it find it gone and clean up on their own.
struct NetState {
    CURLM* multi = nullptr;
    // Not owning. A request is listed only after curl accepted its handle, and Release takes it
    // off, so a listed request has a transfer.
    std::vector<WebRequest*> active;

    NetState();
    ~NetState();
    void Remove(WebRequest* r) { active.erase(std::remove(active.begin(), active.end(), r), active.end()); }
};

namespace {
// Null before the first use and again once the state is destroyed. Pump, inFlight and Release test
// it instead of calling Net(), which would create the state.
NetState* g_net = nullptr;

NetState& Net() {
    static NetState state;
    return state;
}
} // namespace

// The curl side of one request. curl holds raw pointers to this object and its error buffer, so it
// must stay at one heap address until the easy handle is cleaned up.
struct WebRequest::Transfer {
    WebRequest* owner = nullptr;
    CURL* easy = nullptr;
    FilePtr file;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    std::string writeError;
    bool overLimit = false;
    bool http = false;
    uint64_t maxBytes = 0;

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        WebRequest& r = *t.owner;
        size_t n = size * count;
        // Checked before storing, so the limit is never exceeded: with a limit of 100 and 90 bytes
        // held, a block of 20 is refused whole, while a block of 10 still fits. Returning 0 makes
        // curl end with a write error, which Complete explains through the flag.
        if (r.downloaded_ + n > t.maxBytes) {
            t.overLimit = true;
            return 0;
        }
        if (t.file) {
            if (std::fwrite(data, 1, n, t.file.get()) != n) {
                // errno is turned into text at once, because later calls may overwrite it before
                // Complete runs.
                t.writeError = std::strerror(errno);
                return 0;
            }
        } else {
            auto* bytes = reinterpret_cast<const std::byte*>(data);
            r.body_.insert(r.body_.end(), bytes, bytes + n);
        }
        r.downloaded_ += n;
        return n;
    }

    // Keeps the status line and the headers of the last response (a redirect's are dropped):
    // the status line names the failure of an error status.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        size_t n = size * count;
        // curl passes one header line per call, without a terminating zero. Only the first colon
        // splits name from value, so a value may contain colons itself.
        std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            t.statusLine = Trim(line);
            t.owner->headers_.clear();
        } else if (size_t colon = line.find(':'); colon != std::string::npos) {
            t.owner->headers_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return n;
    }
};

NetState::NetState() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
    g_net = this;
}

// Clearing the global first makes Release leave the multi handle and the list alone. Each easy
// handle is therefore detached here, before Release cleans it up, and the multi handle goes last.
NetState::~NetState() {
    g_net = nullptr;
    auto left = active;
    active.clear();
    for (auto* r : left) {
        if (r->transfer_ && r->transfer_->easy) curl_multi_remove_handle(multi, r->transfer_->easy);
        r->Release();
        r->RemovePartialFile();
    }
    if (multi) curl_multi_cleanup(multi);
}

WebRequest::WebRequest(std::string url, std::string path)
    : url_(std::move(url)), filePath_(std::move(path)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::GetToFile(std::string url, std::string path) {
    return std::make_shared<WebRequest>(std::move(url), std::move(path));
}

WebRequest::~WebRequest() {
    // No transfer means the request was never started or has already finished, and Finish has then
    // dealt with the file.
    if (!transfer_) return;
    Release();
    RemovePartialFile();
}

// Works once per request. False means it was sent before or failed at once; the offline case
// returns true although the request is already finished with an error.
bool WebRequest::Send() {
    if (sent_) return false;
    sent_ = true;
    if (url_.empty()) {
        Finish(WebRequestResult::ConnectionError, "The address is empty");
        return false;
    }
    std::string scheme = SchemeOf(url_);
    if (scheme.empty()) {
        Finish(WebRequestResult::ConnectionError, "Malformed address: " + url_);
        return false;
    }
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        Finish(WebRequestResult::ConnectionError,
               "Unsupported scheme \"" + scheme + "\": only http, https and file addresses are allowed");
        return false;
    }
    // File addresses need no network, so they work offline, and Complete skips the HTTP status
    // check for them.
    bool http = scheme != "file";
    if (http && Application::offline()) {
        Finish(WebRequestResult::ConnectionError, "Offline: network access is switched off");
        return true;
    }

    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->http = http;
    t->maxBytes = maxBytes;
    if (!filePath_.empty()) {
        static uint64_t counter = 0;
        // Data goes to a numbered sibling and takes the real name only when complete, so a failed
        // download leaves an existing file alone. The third one in a run, for "pic.png", writes
        // "pic.png.3.part".
        partPath_ = filePath_ + "." + std::to_string(++counter) + ".part";
        std::error_code ec;
        auto parent = fs::path(filePath_).parent_path();
        // The error is ignored here because a missing folder makes the fopen below fail, and that
        // gets reported.
        if (!parent.empty()) fs::create_directories(parent, ec);
        t->file.reset(std::fopen(partPath_.c_str(), "wb"));
        if (!t->file) {
            std::string why = std::strerror(errno);
            // Nothing was created, so Finish must find no partial file to delete.
            partPath_.clear();
            Finish(WebRequestResult::DataProcessingError, "Cannot create " + filePath_ + ": " + why);
            return false;
        }
    }

    NetState& net = Net();
    t->easy = curl_easy_init();
    if (!t->easy || !net.multi) {
        // Finish cleans up through transfer_, so the transfer moves there first; otherwise the
        // file would still be open when its partial copy is removed.
        transfer_ = std::move(t);
        Finish(WebRequestResult::ConnectionError, "The network library could not start a request");
        return false;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must never send us to a local file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(maxRedirects));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    // Gives up after this many seconds below one byte per second. No total time limit is set, so a
    // slow download that keeps moving may go on.
    if (stallSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    }
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 128L * 1024);
    std::string agent = Application::productName() + "/" + Application::version();
    // curl copies string options, so the local agent string may go out of scope; the error buffer
    // below is not copied.
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // Lets Pump find the request again from a finished curl handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    transfer_ = std::move(t);
    if (curl_multi_add_handle(net.multi, e) != CURLM_OK) {
        Finish(WebRequestResult::ConnectionError, "The network library refused the request");
        return false;
    }
    net.active.push_back(this);
    return true;
}

void WebRequest::Abort() {
    // A finished request keeps its result; aborting it changes nothing.
    if (done_) return;
    Finish(WebRequestResult::ConnectionError, "Request aborted");
}

float WebRequest::downloadProgress() const {
    if (done_) return 1.0f;
    // Progress stays at 0 while the server has announced no length; 50 of 200 bytes gives 0.25.
    if (contentLength_ <= 0) return 0.0f;
    return std::min(
        1.0f, static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(contentLength_)));
}

std::string WebRequest::text() const {
    // Copies the bytes unchanged, zero bytes included. Downloads to a file leave this empty, since
    // OnBody then writes to disk.
    return std::string(reinterpret_cast<const char*>(body_.data()), body_.size());
}

bool WebRequest::Awaiter::await_ready() const {
    auto r = request.lock();
    return !r || r->isDone();
}

void WebRequest::Awaiter::await_suspend(std::coroutine_handle<> h) {
    // The coroutine holds the request weakly, so waiting does not keep it alive; a destroyed
    // request counts as done, so the waiter still resumes.
    RoutineSuspend::Park(h, {WaitKind::Until, 0, [self = request] {
                                 auto r = self.lock();
                                 return !r || r->isDone();
                             }});
}

// Can be called repeatedly. The handle leaves the multi handle before its cleanup, and the
// Transfer is freed last because curl may use its buffers until then.
void WebRequest::Release() {
    if (!transfer_) return;
    if (transfer_->easy) {
        if (g_net) {
            g_net->Remove(this);
            curl_multi_remove_handle(g_net->multi, transfer_->easy);
        }
        curl_easy_cleanup(transfer_->easy);
        transfer_->easy = nullptr;
    }
    transfer_.reset(); // closes the file
}

void WebRequest::RemovePartialFile() {
    // Empty when the body goes to memory, or once Complete has renamed the file into place.
    if (partPath_.empty()) return;
    std::error_code ec;
    fs::remove(partPath_, ec);
    partPath_.clear();
}

std::string WebRequest::responseHeader(std::string_view name) const {
    auto same = [name](const std::string& key) {
        // The length test must come first, since std::equal reads as many characters from the
        // second name as the first one has. Case is ignored; the first match wins, and a missing
        // header looks the same as an empty one.
        return key.size() == name.size() &&
               std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    for (const auto& [key, value] : headers_)
        if (same(key)) return value;
    return {};
}

// The error is taken by value because Release frees the Transfer it may come from. Callers holding
// a Transfer pointer must return straight after this. The file is closed before it is removed.
void WebRequest::Finish(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    done_ = true;
    Release();
    if (result != WebRequestResult::Success) RemovePartialFile();
}

void WebRequest::Complete(int code) {
    auto* t = transfer_.get();
    if (!t) return;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = status;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        contentLength_ = length;

    auto result = static_cast<CURLcode>(code);
    // curl reports a refused block and a failed disk write with the same code; the fields set in
    // OnBody tell them apart.
    if (result == CURLE_WRITE_ERROR && t->overLimit) {
        Finish(WebRequestResult::DataProcessingError,
               "The body is larger than the limit of " + std::to_string(t->maxBytes) + " bytes");
        return;
    }
    if (result == CURLE_WRITE_ERROR && !t->writeError.empty()) {
        Finish(WebRequestResult::DataProcessingError, "Cannot write " + filePath_ + ": " + t->writeError);
        return;
    }
    if (result != CURLE_OK) {
        // The buffer holds curl's detailed message when there is one; otherwise the generic text
        // for the code is used.
        std::string why = t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(result);
        Finish(WebRequestResult::ConnectionError, why);
        return;
    }
    // To curl a 404 is a successful transfer, so error statuses are caught here. A body received
    // into memory remains readable, while a partial file is deleted.
    if (t->http && status >= 400) {
        Finish(WebRequestResult::ProtocolError,
               t->statusLine.empty() ? "HTTP error " + std::to_string(status) : t->statusLine);
        return;
    }
    if (t->file) {
        // Buffered data may reach the disk only now, so a full disk can show up here rather than
        // in OnBody.
        bool flushed = std::fflush(t->file.get()) == 0;
        std::string why = flushed ? std::string() : std::strerror(errno);
        t->file.reset();
        std::error_code ec;
        if (flushed) fs::rename(partPath_, filePath_, ec);
        if (!flushed || ec) {
            Finish(WebRequestResult::DataProcessingError,
                   "Cannot write " + filePath_ + ": " + (flushed ? ec.message() : why));
            return;
        }
        // The partial name no longer exists, so later cleanup has nothing to remove.
        partPath_.clear();
    }
    Finish(WebRequestResult::Success, {});
}

void WebRequest::Pump() {
    if (!g_net || g_net->active.empty()) return;
    NetState& net = *g_net;
    int running = 0;
    // Does the work that is possible now without waiting for the network, so downloads advance
    // only as often as this is called.
    curl_multi_perform(net.multi, &running);
    for (auto* r : net.active) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(r->transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0)
            r->contentLength_ = length;
        long status = 0;
        // The status is 0 until a response arrives, so zero is not stored.
        if (curl_easy_getinfo(r->transfer_->easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
            r->responseCode_ = status;
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(net.multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &owner);
        auto* r = reinterpret_cast<WebRequest*>(owner);
        // Read before Complete, because removing the handle there invalidates the message.
        CURLcode code = m->data.result;
        if (r && std::find(net.active.begin(), net.active.end(), r) != net.active.end()) r->Complete(code);
    }
}

int WebRequest::inFlight() {
    return g_net ? static_cast<int>(g_net->active.size()) : 0;
}

std::string WebRequest::FileUrl(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // Encodes byte by byte: a space (0x20) becomes %20, and a two-byte UTF-8 letter
            // becomes two escapes.
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

namespace {
class NetSystem final : public EngineSystem {
  public:
    void PollEvents() override { WebRequest::Pump(); }
};
NetSystem g_netSystem;
} // namespace

void InstallNet(Engine& engine) {
    // The system is a static the engine does not own. Removing it first keeps a repeated install
    // from listing it twice.
    engine.RemoveSystem(&g_netSystem);
    engine.AddSystem(&g_netSystem);
}

namespace {
// "<name>.<digits>.part", the name a file download writes to.
bool IsPartName(const std::string& name) {
    const std::string ext = ".part";
    // The shortest name accepted is like "a.1.part", 8 characters. For "a.png.12.part" the
    // extension starts at 8 and the dot before it is at 5, leaving "12" to be checked as digits.
    if (name.size() <= ext.size() + 2 || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    size_t end = name.size() - ext.size();
    size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot == 0 || dot + 1 == end) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot + 1),
                       name.begin() + static_cast<std::ptrdiff_t>(end),
                       [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

int WebRequest::SweepStaleParts(const std::string& folder) {
    // Downloads still running also match the name pattern, so their files are collected first and
    // skipped below.
    std::vector<std::string> live;
    for (WebRequest* r : Net().active)
        if (!r->partPath_.empty()) live.push_back(fs::path(r->partPath_).lexically_normal().string());
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets the error, so the loop does not run and the answer is 0.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Links are neither followed nor removed: only our own leftovers go.
        if (it->symlink_status(ec).type() != fs::file_type::regular) continue;
        if (!IsPartName(it->path().filename().string())) continue;
        // Normalised the same way as the live list, so a doubled slash does not hide a match.
        std::string path = it->path().lexically_normal().string();
        if (std::find(live.begin(), live.end(), path) != live.end()) continue;
        // A separate error code, so one file that cannot be deleted does not end the walk.
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    if (removed) Log::Info("[FileHelper] Removed " + std::to_string(removed) + " unfinished download(s)");
    return removed;
}
