#pragma once
#include <string>
#include <string_view>

// Which renderer a window gets. Auto takes the accelerated one unless the only OpenGL is a
// software rasteriser, where SDL's own software renderer costs a fraction of the CPU.
enum class RendererChoice { Auto, Software, Accelerated };

struct RendererDecision {
    bool software = false;
    std::string reason; // for the log line
};

// True for Mesa's CPU rasterisers (llvmpipe, softpipe, swrast), by their GL_RENDERER string.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// glRenderer: GL_RENDERER of a probe context; empty when none could be made. Only Auto reads it.
RendererDecision ChooseRenderer(RendererChoice asked, std::string_view glRenderer);
