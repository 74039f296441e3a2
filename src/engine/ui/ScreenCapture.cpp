/*
 * Queues capture requests and answers all of them from a single read of the frame. Each public
 * call wraps its callback into a completion and a failure handler; the failure handler runs at
 * once when the UI has no renderer, otherwise the request waits for ProcessPending.
 */
#include "engine/ui/ScreenCapture.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UISystem.h"

namespace {
struct Request {
    std::function<void(const PixelBuffer&, Renderer&)> complete;
    std::function<void()> fail;
};

struct Pending {
    std::uint64_t generation = 0;
    std::vector<Request> requests;
};

std::vector<Request>& Requests() {
    static Pending p;
    std::uint64_t g = Engine::Current() ? Engine::Current()->generation() : 0;
    // Requests left over from another engine generation are discarded here, and neither of their
    // handlers runs.
    if (p.generation != g) p.generation = g, p.requests.clear();
    return p.requests;
}

void Queue(Request r) {
    if (!UISystem::Current().renderer()) {
        Log::Error("ScreenCapture: nothing is rendering");
        r.fail();
        return;
    }
    Requests().push_back(std::move(r));
}
} // namespace

namespace ScreenCapture {

void CaptureScreenshot(const std::string& path, std::function<void(bool)> done) {
    Queue({[path, done](const PixelBuffer& pixels, Renderer&) {
               bool ok = !pixels.Empty() && Png::Write(path, pixels);
               if (ok) Log::Info("ScreenCapture: wrote " + path);
               if (done) done(ok);
           },
           [done] {
               if (done) done(false);
           }});
}

void CaptureScreenshotIntoPixels(std::function<void(const PixelBuffer&)> done) {
    // The callback must be set here, as it is called unchecked; only CaptureScreenshot accepts an
    // empty one.
    Queue({[done](const PixelBuffer& pixels, Renderer&) { done(pixels); }, [done] { done(PixelBuffer{}); }});
}

void CaptureScreenshotAsTexture(std::function<void(std::shared_ptr<Texture>)> done) {
    Queue({[done](const PixelBuffer& pixels, Renderer& r) {
               done(pixels.Empty() ? nullptr : r.CreateTexture(pixels, "ScreenCapture"));
           },
           [done] { done(nullptr); }});
}

void ProcessPending(Renderer& renderer) {
    auto& list = Requests();
    if (list.empty()) return;
    // The list is emptied before the handlers run, so a capture requested from inside one waits
    // for the next call instead of growing the vector being walked.
    auto requests = std::move(list);
    list.clear();
    PixelBuffer pixels = renderer.ReadPixels();
    // Requests still complete after a failed read; the empty buffer becomes their false, empty or
    // null result.
    if (pixels.Empty()) Log::Error("ScreenCapture: the frame could not be read");
    for (auto& r : requests)
        r.complete(pixels, renderer);
}

int PendingCount() {
    return static_cast<int>(Requests().size());
}

} // namespace ScreenCapture
