#pragma once
#include <functional>
#include <string>
#include <string_view>

// Which renderer a window gets. Auto takes the accelerated one unless the only OpenGL is a
// software rasteriser, where SDL's own software renderer costs a fraction of the CPU.
// Probed is Auto with its probe already running in a child process (StartGlProbeApart): the
// probe's driver (llvmpipe maps some 50 MB of LLVM and starts a thread per core) never loads
// into the game, and the probe overlaps the boot.
// NoGpu is Auto on a machine without a GPU device, where any OpenGL is a software one: nothing
// to probe, so the window comes sooner.
enum class RendererChoice { Auto, Software, Accelerated, Probed, NoGpu };

struct RendererDecision {
    bool software = false;
    std::string reason; // for the log line
};

// True for Mesa's CPU rasterisers (llvmpipe, softpipe, swrast), by their GL_RENDERER string.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// glRenderer: GL_RENDERER of a probe context; empty when none could be made. Only Auto reads it;
// Probed waits for the helper's answer instead.
RendererDecision ChooseRenderer(RendererChoice asked, std::string_view glRenderer);

// True when `devices` (normally /dev) has a GPU: a DRM node (dri/card*, dri/renderD*), an NVIDIA
// device (nvidia0...) or WSL's GPU (dxg). A GPU driver always makes one of them.
bool GpuDevicePresent(const std::string& devices = "/dev");

// GL_RENDERER of a throwaway context on a hidden window, in this process; empty when OpenGL is
// not there.
std::string ProbeGlRendererHere();
// Forks a child that runs `probe` and hands its answer back. Fork it before the process starts
// threads or opens its window. False when it could not be started (then probe in process: Auto).
bool StartGlProbeApart(std::function<std::string()> probe = ProbeGlRendererHere);
// The child's answer, waited for a few seconds at most; empty when it found no OpenGL, failed
// or did not answer. Later calls give the same answer, until the next start.
std::string AwaitGlProbe();
