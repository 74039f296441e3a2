#pragma once
#include <optional>
#include <string>

#include "engine/render/RenderTypes.h"

// PNG files of RGBA pixel buffers (screenshots, test images).
class Png {
  public:
    // Writes through a temporary file renamed into place, so a failed write never leaves a
    // truncated image. Logs and returns false on failure.
    static bool Write(const std::string& path, const PixelBuffer& pixels);
    // Any format SDL2_image reads, as RGBA. Logs and returns nullopt on failure.
    static std::optional<PixelBuffer> Read(const std::string& path);
};
