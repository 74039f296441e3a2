// UIManager's device services: version and store texts, URLs, the feedback mail, screenshots
// and sharing.
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/routine/Wait.h"
#include "engine/time/Time.h"
#include "game/core/FileExtend.h"
#include "game/core/MainThreadDispatcher.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/debug/DeviceFacts.h"
#include "game/ui/manager/ScreenGrab.h"
#include "game/ui/manager/UIManager.h"

namespace fs = std::filesystem;

namespace {
// The error_code overload turns a failed lookup into plain "not there" instead of an exception. A
// directory at that path does not count as a file either.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
} // namespace

// ---- Versions and store pages ----------------------------------------------------------------

int UIManager::BundleVersion() {
    // Without a live instance the answer is 100000, the same number the field itself starts with,
    // so version texts can be built before the component exists.
    UIManager* self = instance.get();
    return self ? self->bundleVersion : 100000;
}

std::string UIManager::AppId() {
    UIManager* self = instance.get();
    return self ? self->appIdDROI : std::string();
}

std::string UIManager::appVersion() {
    return Application::version();
}

std::string UIManager::appVerstionDetail() {
    return "ver " + appVersion() + " build " + std::to_string(BundleVersion());
}

// Store pages go over https: the stores redirect plain http there anyway.
std::string UIManager::urlAndroid() const {
    // The id is escaped because it lands in a query value. Letters, digits and dots pass
    // unchanged, so "com.starfall.shuffle" reads the same in the link.
    return "https://" + androidStoreHost + "/store/apps/details?id=" + escapeURL(appIdDROI);
}

std::string UIManager::urlIOS() const {
    return "https://" + iosStoreHost + "/app/id" + escapeURL(appIdIOS);
}

// ---- URLs and feedback -----------------------------------------------------------------------

void UIManager::OpenUrl(const std::string& url) {
    // Both ways to fail, a false result and a thrown std::exception, end in the log. Callers get
    // no result to check.
    try {
        // The application says why (a refused scheme, no desktop handler) in its own line.
        if (!Application::OpenURL(url)) Log::Error("Unable to open URL: " + url);
    } catch (const std::exception& e) {
        Log::Error(std::string("Unable to open URL: ") + e.what());
    }
}

// Percent-encodes byte by byte in two passes: "a b+c" first becomes "a+b%2Bc", then "a%20b%2Bc".
// Text outside ASCII is encoded per UTF-8 byte, so a two-byte letter gives two "%XX" groups.
std::string UIManager::escapeURL(const std::string& url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // One byte grows to three characters at the most, so the first pass needs no second
    // allocation.
    out.reserve(url.size() * 3);
    // The bytes must be unsigned: a negative char would be invalid for isalnum and would index
    // outside the hex table.
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // Mail programs read "+" literally: spaces go out as "%20". A "+" of the text is "%2B" by now.
    std::string spaced;
    spaced.reserve(out.size());
    for (char c : out)
        spaced += c == '+' ? std::string("%20") : std::string(1, c);
    return spaced;
}

// Builds a mailto link from the device facts and hands it to OpenUrl. Both the subject and the
// body go through escapeURL, since a raw "&" or line break in them would cut the link's fields
// short; "\n" travels as "%0A".
void UIManager::Feedback(const std::string& data) {
    UIManager* self = instance.get();
    if (!self) {
        Log::Warning("[UIManager] Feedback: no UIManager to send it");
        return;
    }
    std::string subject = escapeURL("Feedback from " + Application::productName());
    std::string body =
        escapeURL("Please enter your message here\n\n\n\n\n" + data + "!!! Please DO NOT modify this: \n" +
                  appVerstionDetail() + "\nDevice Model: " + DeviceFacts::deviceModel() +
                  "\nSystem Memory: " + std::to_string(DeviceFacts::systemMemorySize()) +
                  "\nGraphics Memory: " + std::to_string(DeviceFacts::graphicsMemorySize()) +
                  "\nGraphics Name: " + DeviceFacts::graphicsDeviceName() +
                  "\nGraphics Vendor: " + DeviceFacts::graphicsDeviceVendor() +
                  "\nGraphics Version: " + DeviceFacts::graphicsDeviceVersion());
    // The first field after the address takes "?" and later ones "&", so a cc address pushes the
    // subject to second place. An empty emailCC leaves the cc field out altogether.
    std::string link =
        self->emailCC.empty()
            ? "mailto:" + self->email + "?subject=" + subject + "&body=" + body
            : "mailto:" + self->email + "?cc=" + self->emailCC + "&subject=" + subject + "&body=" + body;
    self->OpenUrl(link);
}

// ---- Screenshots -----------------------------------------------------------------------------

std::string UIManager::screenshotFileName() {
    // Derived anew from the product name on each call, so saving, loading, sharing and deleting
    // all agree on one file: "My Game" gives "my_game.png". A new screenshot therefore replaces
    // the previous one on disk.
    std::string name = Application::productName();
    for (char& c : name)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ".png";
}

std::string UIManager::screenshotPath() {
    return Application::persistentDataPath() + "/" + screenshotFileName();
}

std::shared_ptr<DecodedImage> UIManager::screenshotTexture() {
    return screenshotTexture_;
}
void UIManager::screenshotTexture(std::shared_ptr<DecodedImage> value) {
    screenshotTexture_ = std::move(value);
}

std::shared_ptr<ImageSprite> UIManager::SpriteScreenshotInGame() {
    // Rect and pivot are in pixels, not fractions: a 1080 x 1920 capture gets the rect {0, 0,
    // 1080, 1920} and the pivot {540, 960}.
    if (!screenshotTexture_) return nullptr;
    auto sprite = std::make_shared<ImageSprite>();
    sprite->texture = screenshotTexture_;
    float w = static_cast<float>(screenshotTexture_->width),
          h = static_cast<float>(screenshotTexture_->height);
    sprite->rect = {0, 0, w, h};
    sprite->pivot = {w / 2, h / 2};
    return sprite;
}

void UIManager::TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                               bool destroyOnDone) {
    DoStartRoutine(DoTakeScreenShot(delayTime, save, std::move(onDone), destroyOnDone));
}

// Waits out the delay, asks for a capture, then picks the image up at the end of the same frame.
// The parameters are taken by value because the routine goes on after TakeScreenShot has returned.
Routine UIManager::DoTakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                                    bool destroyOnDone) {
    co_await Wait::Seconds(delayTime);
    // The capture completes once this frame is drawn, before its end.
    auto captured = std::make_shared<std::shared_ptr<DecodedImage>>();
    // The callback and the routine share ownership of the slot, so a capture that completes late,
    // or after the routine is gone, still writes to live memory.
    ScreenGrab::Request([captured](std::shared_ptr<DecodedImage> image) { *captured = std::move(image); });
    co_await Wait::EndOfFrame();
    // Without a capture the slot is still null, and this drops the previous screenshot too. A save
    // that follows then ends at its first check.
    screenshotTexture_ = *captured;
    if (save) SaveScreenShot(std::move(onDone), destroyOnDone);
}

void UIManager::SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone) {
    DoStartRoutine(DOSaveScreenShot(std::move(onDone), destroyOnDone));
}

Routine UIManager::DOSaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone) {
    // Ends without calling onDone: with no image there is nothing that could succeed or fail.
    if (!screenshotTexture_) co_return;
    co_await Wait::EndOfFrame();
    bool ok = false;
    try {
        // Looked up again because DelScreenShot or the setter may have cleared the image during
        // the wait. The local pointer keeps it alive while it is written.
        std::shared_ptr<DecodedImage> texture = screenshotTexture_;
        if (!texture) throw std::runtime_error("the screenshot went away before it was saved");
        std::string path = screenshotPath();
        if (!ScreenGrab::WritePng(*texture, path)) throw std::runtime_error("could not write " + path);
        DebugMode::Log("DOSaveScreenShot: " + path);
        // Reached only after a successful write, so a failed one leaves the image in memory for
        // another try.
        if (destroyOnDone) screenshotTexture_.reset();
        ok = true;
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    // Called outside the try block, so an exception from the callback is not logged as a failed
    // save.
    if (onDone) onDone(ok);
}

void UIManager::GetScreenShot(std::function<void(std::shared_ptr<ImageSprite>)> sprite) {
    DebugMode::Log(" GetScreenShot");
    // Loads the saved file rather than the image in memory, so it also finds a screenshot from an
    // earlier run, and needs one that was saved.
    DoStartRoutine(FileExtend::DOLoadSprite(std::move(sprite), "file://" + screenshotPath()));
}

void UIManager::DelScreenShot() {
    try {
        // The file system calls use error codes, so a file that is missing or cannot be removed
        // does not throw, and the image in memory is dropped in either case.
        MainThreadDispatcher::Instance().Enqueue([] {
            std::error_code ec;
            std::string path = screenshotPath();
            if (fs::exists(path, ec)) fs::remove(path, ec);
            screenshotTexture_.reset();
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("[UIManager] DelScreenShot: ") + e.what());
    }
}

// ---- Sharing ---------------------------------------------------------------------------------

void UIManager::TakeScreenshotAndShare() {
    // The save result is ignored on purpose of the next step: ShareScreenshotInGame looks for the
    // file itself and falls back to a fresh capture when it is not there.
    TakeScreenShot(0, true, [](bool) { ShareScreenshotInGame("Screenshot", ""); });
}

void UIManager::ShareScreenshotInGame(const std::string& subject, const std::string& shareDescription) {
    // Any file at the path will do, including one from an earlier capture; only its absence starts
    // a new one.
    if (FileExists(screenshotPath()))
        Share(subject, subject, shareDescription, screenshotPath());
    else
        TakeAndShareScreenshot(subject, shareDescription);
}

void UIManager::TakeAndShareScreenshot(const std::string& subject, const std::string& description) {
    DoStartRoutine(DoTakeAndShare(subject, description));
}

// Asks the engine to write the screenshot file, then polls until it appears and shares it once.
// The strings are copies because the caller's references may be gone after the first wait. If the
// file does not turn up before the loop ends, nothing is shared.
Routine UIManager::DoTakeAndShare(std::string subject, std::string description) {
    Engine* engine = Engine::Current();
    if (engine && engine->screenshotHandler) engine->screenshotHandler(screenshotPath());
    float waited = 0;
    while (waited <= 1.0f) {
        if (FileExists(screenshotPath())) {
            Share(subject, subject, description, screenshotPath());
            co_return;
        }
        co_await Wait::Seconds(0.1);
        waited += Time::deltaTime();
    }
}

void UIManager::Share(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&) {
    DebugMode::Log("No sharing set up for this platform.");
}

void UIManager::CallSocialShareAdvanced(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {}
