/*
 * Converts between the engine's pixel buffers and DecodedImage, for captures going out to a
 * callback and pictures going to disk.
 */
#include "game/ui/manager/ScreenGrab.h"

#include "engine/render/Png.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/ScreenCapture.h"

namespace ScreenGrab {
void Request(std::function<void(std::shared_ptr<DecodedImage>)> done) {
    ScreenCapture::CaptureScreenshotIntoPixels([done = std::move(done)](const PixelBuffer& pixels) {
        // An empty capture still calls `done`, with null, so callers must check the picture before
        // using it.
        if (pixels.Empty()) {
            done(nullptr);
            return;
        }
        auto image = std::make_shared<DecodedImage>();
        image->width = pixels.width;
        image->height = pixels.height;
        // Copied, because the buffer is only lent to this callback while the picture may be kept
        // longer.
        image->rgba = pixels.rgba;
        image->name = "screenshot";
        done(std::move(image));
    });
}

bool WritePng(const DecodedImage& image, const std::string& path) {
    PixelBuffer pixels;
    pixels.width = image.width;
    pixels.height = image.height;
    pixels.rgba = image.rgba;
    // An empty picture returns false without a write being tried.
    return !pixels.Empty() && Png::Write(path, pixels);
}
} // namespace ScreenGrab
