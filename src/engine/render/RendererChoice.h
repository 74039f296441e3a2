#pragma once
#include <string>
#include <string_view>

// Which renderer a window gets. Auto takes the accelerated one unless the only OpenGL is a
// software rasteriser, where SDL's own software renderer costs a fraction of the CPU.
// Probed is Auto with its probe already running in a helper process (StartGlProbeApart): the
// probe's driver (llvmpipe maps some 50 MB of LLVM) never loads into the game, and the probe
// overlaps the boot instead of delaying the first frame.
enum class RendererChoice { Auto, Software, Accelerated, Probed };

struct RendererDecision {
    bool software = false;
    std::string reason; // for the log line
};

// True for Mesa's CPU rasterisers (llvmpipe, softpipe, swrast), by their GL_RENDERER string.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// glRenderer: GL_RENDERER of a probe context; empty when none could be made. Only Auto reads it;
// Probed waits for the helper's answer instead.
RendererDecision ChooseRenderer(RendererChoice asked, std::string_view glRenderer);

// The helper's side (`program probe-gl`): prints GL_RENDERER of a throwaway context on a hidden
// window, or nothing when OpenGL is not there.
int RunGlProbe();
// Starts `program probe-gl`; false when it could not be started (then probe in process: Auto).
bool StartGlProbeApart(const std::string& program);
// The helper's answer, waited for a few seconds at most; empty when it found no OpenGL, failed
// or did not answer. Later calls give the same answer, until the next start.
std::string AwaitGlProbe();
