#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <cctype>

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

RendererDecision ChooseRenderer(RendererChoice asked, std::string_view glRenderer) {
    switch (asked) {
    case RendererChoice::Software:
        return {true, "software asked for"};
    case RendererChoice::Accelerated:
        return {false, "accelerated asked for"};
    case RendererChoice::Auto:
        break;
    }
    if (glRenderer.empty()) return {false, "no OpenGL to probe"};
    std::string name(glRenderer);
    if (IsSoftwareRasteriser(glRenderer)) return {true, "the only OpenGL is a software rasteriser: " + name};
    return {false, "OpenGL is " + name};
}
