/*
 * Checks how ChooseRenderer turns the wanted kind and the OpenGL renderer string into a software
 * flag and a reason: Auto follows the string, an explicit choice ignores it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RendererChoice.h"

TEST(RendererChoice, AutoDrawsInSoftwareOnlyOverACpuRasteriser) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // Matching must ignore case, as the upper-case row shows.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.7, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", false}, // LLVM alone is a GPU
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false}, // no OpenGL: SDL's own fallback decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glRenderer);
        RendererDecision d = ChooseRenderer(RendererChoice::Auto, c.glRenderer);
        EXPECT_EQ(d.software, c.software);
        EXPECT_FALSE(d.reason.empty());
        // Searching for an empty string always succeeds, so the check would prove nothing without
        // a renderer name.
        if (*c.glRenderer) {
            EXPECT_NE(d.reason.find(c.glRenderer), std::string::npos) << d.reason;
        }
    }
}

TEST(RendererChoice, AnAskedKindWinsOverTheProbe) {
    // Each choice meets a CPU rasteriser, a GPU and no OpenGL, so it is also tried against a probe
    // that points the other way.
    for (const char* gl : {"llvmpipe (LLVM 15.0.7, 256 bits)", "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""}) {
        SCOPED_TRACE(gl);
        RendererDecision soft = ChooseRenderer(RendererChoice::Software, gl);
        EXPECT_TRUE(soft.software);
        EXPECT_NE(soft.reason.find("asked"), std::string::npos);
        RendererDecision fast = ChooseRenderer(RendererChoice::Accelerated, gl);
        EXPECT_FALSE(fast.software);
        EXPECT_NE(fast.reason.find("asked"), std::string::npos);
    }
}
