#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderTypes.h"

class Renderer;
class Texture;

// Captures of the frame once everything (world, UI, overlays) is drawn. Requests made during a
// frame complete at the end of that frame's drawing; without a renderer they fail at once
// (an error line, a false result or an empty picture).
namespace ScreenCapture {
// PNG at `path` (written through a temporary file). `done` (optional) gets whether it worked.
void CaptureScreenshot(const std::string& path, std::function<void(bool)> done = {});
void CaptureScreenshotIntoPixels(std::function<void(const PixelBuffer&)> done);
// A texture of the frame, to show in a RawImage; null on failure.
void CaptureScreenshotAsTexture(std::function<void(std::shared_ptr<Texture>)> done);

// The capture pass: completes the pending requests.
void ProcessPending(Renderer& renderer);
int PendingCount();
} // namespace ScreenCapture
