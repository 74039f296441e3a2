#pragma once
#include <optional>
#include <string>

#include "engine/render/RenderTypes.h"

// PNG files of RGBA pixel buffers (screenshots, test images).
class Png {
  public:
    // Encodes in memory, then writes through WriteFileAtomic: a failed write never leaves a
    // truncated image, and a device, pipe, folder or link loop at `path` is refused, never
    // replaced. Logs and returns false on failure.
    static bool Write(const std::string& path, const PixelBuffer& pixels);
    // PNG, JPEG, BMP, GIF or SVG of a readable size, decided by content; damaged or oversized pictures are
    // refused before decoding, as RGBA. Logs and returns nullopt on failure.
    static std::optional<PixelBuffer> Read(const std::string& path);
};
