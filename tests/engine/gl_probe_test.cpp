#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/render/RendererChoice.h"

TEST(GlProbeApart, TheChildsAnswerDecidesAsAnInProcessProbeWould) {
    struct Case {
        const char* name;
        std::function<std::string()> probe; // runs in the child
        bool software;
        const char* reason;
    };
    const Case cases[] = {
        {"llvmpipe", [] { return std::string("llvmpipe (LLVM 15.0.6, 256 bits)"); }, true,
         "software rasteriser: llvmpipe (LLVM 15.0.6, 256 bits)"},
        {"gpu", [] { return std::string("NVIDIA GeForce GTX 1060/PCIe/SSE2"); }, false,
         "OpenGL is NVIDIA GeForce GTX 1060/PCIe/SSE2"},
        {"no OpenGL", [] { return std::string(); }, false, "no OpenGL to probe"},
        // A child that dies in the driver or leaves early answered nothing.
        {"killed",
         []() -> std::string {
             ::raise(SIGKILL);
             return "llvmpipe";
         },
         false, "no OpenGL to probe"},
        {"exited", []() -> std::string { ::_exit(3); }, false, "no OpenGL to probe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartGlProbeApart(c.probe));
        RendererDecision d = ChooseRenderer(RendererChoice::Probed, "");
        EXPECT_EQ(d.software, c.software);
        EXPECT_NE(d.reason.find(c.reason), std::string::npos) << d.reason;
        // A second window of the same run gets the same answer without another child.
        EXPECT_EQ(ChooseRenderer(RendererChoice::Probed, "").reason, d.reason);
    }
    // An asked kind never waits for a probe.
    EXPECT_TRUE(ChooseRenderer(RendererChoice::Software, "NVIDIA").software);
}
