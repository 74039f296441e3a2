/*
 * Renders the main camera's view a second time, at a multiple of its size, and writes the crop as
 * a PNG. Save is the single path to a file: the Space key, the time-stamped single shot and the
 * batch routine differ just in the name they hand it. It draws with an offscreen renderer, crops
 * with CentredSquare and asks OutputFolder for the place. The batch runs across many frames, and
 * busy_ keeps a second one from starting meanwhile.
 */
#include "game/ui/debug/CameraTakeScreenShot1.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/RenderSystem.h"
#include "engine/world/WorldPass.h"
#include "game/ui/debug/DebugMode.h"

namespace {
bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Trimmed(std::string s) {
    // The tool ends its answer with a newline; left in place it would become part of the path and
    // the folder test would fail.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// xdg-user-dir's answer, or nothing when the tool is missing.
std::string AskXdgUserDir() {
    FILE* pipe = popen("xdg-user-dir DESKTOP 2>/dev/null", "r");
    if (!pipe) return {};
    std::string out;
    std::array<char, 512> chunk{};
    // fgets returns at most 511 characters here, so a longer line arrives in pieces that are
    // joined.
    while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe))
        out += chunk.data();
    pclose(pipe);
    return Trimmed(out);
}

// The headless log line is written once a run, not once a key press.
bool g_warnedNoRenderer = false;
} // namespace

void CameraTakeScreenShot1::Awake() {
    if (!camera) camera = Ref<Camera>(gameObject().GetComponent<Camera>());
    // Rearms the warning, so the next Save that finds no renderer logs once more.
    g_warnedNoRenderer = false;
}

void CameraTakeScreenShot1::Update() {
    if (!developerScene && !DebugMode::IsDebugMode()) return;
    if (Input::GetKeyDown(KeyCode::Space)) Save("icon.png");
}

Camera* CameraTakeScreenShot1::Source() const {
    return camera ? camera.get() : Camera::main();
}

std::string CameraTakeScreenShot1::OneShotName(const std::tm& local) {
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "SS-%Y.%m.%d.%H.%M.%S.png", &local);
    return buffer;
}

PixelBuffer CameraTakeScreenShot1::CentredSquare(const PixelBuffer& capture) {
    if (capture.Empty()) return {};
    const int side = capture.width;
    // A landscape capture is shorter than its width: the square then keeps every row it has.
    const int rows = std::min(side, capture.height);
    // A 400 x 800 capture keeps rows 200 to 599, giving 400 x 400; an 800 x 400 one has top 0 and
    // comes back whole.
    const int top = (capture.height - rows) / 2;
    PixelBuffer square(side, rows);
    const size_t stride = static_cast<size_t>(side) * 4;
    // Rows lie one after another at 4 bytes a pixel, so the band from `top` is one contiguous
    // block and a single copy is enough.
    std::memcpy(square.rgba.data(), capture.rgba.data() + static_cast<size_t>(top) * stride, stride * rows);
    return square;
}

std::optional<std::string> CameraTakeScreenShot1::DesktopFolder(const std::string& xdgUserDirAnswer,
                                                                const char* xdgDesktopEnv, const char* home) {
    // A null `home` becomes empty, because a std::string may not be built from null; the ~/Desktop
    // step is then skipped.
    const std::string homeDir = home ? home : "";
    // xdg-user-dir answers the home folder itself when no desktop is configured.
    if (!xdgUserDirAnswer.empty() && xdgUserDirAnswer != homeDir && IsFolder(xdgUserDirAnswer))
        return xdgUserDirAnswer;
    if (xdgDesktopEnv && IsFolder(xdgDesktopEnv)) return std::string(xdgDesktopEnv);
    if (!homeDir.empty() && IsFolder(homeDir + "/Desktop")) return homeDir + "/Desktop";
    return std::nullopt;
}

std::string CameraTakeScreenShot1::OutputFolder() {
    if (auto desktop = DesktopFolder(AskXdgUserDir(), std::getenv("XDG_DESKTOP_DIR"), std::getenv("HOME")))
        return *desktop;
    const std::string data = Application::persistentDataPath();
    Log::Warning("[CameraTakeScreenShot1] no desktop folder, saving in " + data);
    return data;
}

bool CameraTakeScreenShot1::Save(const std::string& fileName) {
    RenderSystem* system = RenderSystem::Current();
    Camera* source = Source();
    if (!system || !source) {
        if (!g_warnedNoRenderer)
            Log::Warning("[CameraTakeScreenShot1] nothing renders here, no screenshot taken");
        g_warnedNoRenderer = true;
        return false;
    }
    // The world pass draws through the main camera.
    if (source != Camera::main()) {
        Log::Warning("[CameraTakeScreenShot1] " + source->gameObject().name() + " is not the main camera");
        return false;
    }
    // A zero or negative UpScale counts as 1. A 1080 x 1920 camera at 4 renders 4320 x 7680, and
    // the crop leaves 4320 x 4320.
    const int scale = std::max(1, UpScale);
    const int width = source->pixelWidth() * scale, height = source->pixelHeight() * scale;
    // A renderer of its own at the upscaled size, so the capture never touches the frame on screen.
    std::unique_ptr<Renderer> offscreen = Renderer::CreateOffscreen(width, height);
    if (!offscreen) {
        Log::Error("[CameraTakeScreenShot1] cannot render " + std::to_string(width) + " x " +
                   std::to_string(height));
        return false;
    }
    PixelBuffer pixels;
    {
        // The cache, the dot and the pass are made for this renderer, so the inner scope ends them
        // before `offscreen` is destroyed; `pixels` is declared outside to outlive them.
        TextureCache textures(*offscreen);
        PixelBuffer white(4, 4);
        std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
        std::shared_ptr<Texture> dot = offscreen->CreateTexture(white, "particle-dot");
        WorldPass world;
        offscreen->BeginFrame(source->clearBackground ? source->backgroundColor : system->clearColor);
        world.Draw(*offscreen, textures, dot);
        pixels = offscreen->ReadPixels();
    }
    const std::string path = OutputFolder() + "/" + fileName;
    if (!Png::Write(path, CentredSquare(pixels))) return false;
    DebugMode::Log("CameraTakeScreenShot1: " + path);
    return true;
}

void CameraTakeScreenShot1::SaveOneScreenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Save(OneShotName(local));
}

void CameraTakeScreenShot1::SaveAllScreenshot() {
    if (busy_) return;
    StartRoutine(DoSaveAll());
}

Routine CameraTakeScreenShot1::DoSaveAll() {
    busy_ = true;
    // Hides the whole list first, so that each picture shows one listed object.
    for (auto& obj : objects)
        if (obj) obj->SetActive(false);
    for (auto& obj : objects) {
        if (!obj) continue;
        obj->SetActive(true);
        co_await Wait::Seconds(waitToTake);
        co_await Wait::NextFrame();
        // The reference is tested again after the waits, since the object may have gone while the
        // routine was suspended.
        if (obj) Save(obj->name() + ".png");
        co_await Wait::NextFrame();
        if (obj) obj->SetActive(false);
    }
    // By now every listed object still present is inactive, whatever its state was before the
    // batch.
    busy_ = false;
}
