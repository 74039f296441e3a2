#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/net/ImageDecode.h"

// Screen captures as pictures in memory, and pictures written as PNG files.
namespace ScreenGrab {
// The frame being drawn, once it is complete (this frame's render); null when nothing renders.
void Request(std::function<void(std::shared_ptr<DecodedImage>)> done);
// Through a temporary file, so a failed write leaves no broken picture. Logs on failure.
bool WritePng(const DecodedImage& image, const std::string& path);
} // namespace ScreenGrab
