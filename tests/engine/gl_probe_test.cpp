#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/ComposeTable.h"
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

TEST(GlProbeApart, AGpuIsSeenByItsDeviceNodeAndWithoutOneNothingIsProbed) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("starfall-dev-" + std::to_string(::getpid()));
    struct Case {
        const char* node; // made under the fake /dev; empty: none
        bool gpu;
    };
    const Case cases[] = {
        {"", false},   {"dri/card0", true},  {"dri/renderD128", true}, {"nvidia0", true},
        {"dxg", true}, {"nvidiactl", false}, {"dri/by-path", false},   {"dri/card", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        fs::remove_all(root);
        fs::create_directories(root / "dri");
        if (*c.node) std::ofstream(root / c.node).put('\n');
        EXPECT_EQ(GpuDevicePresent(root.string()), c.gpu);
    }
    fs::remove_all(root);
    RendererDecision d = ChooseRenderer(RendererChoice::NoGpu, "");
    EXPECT_TRUE(d.software);
    EXPECT_NE(d.reason.find("no GPU device"), std::string::npos) << d.reason;
}

// The empty compose table stands in only while the video starts: a player's own table is kept,
// and nothing started later (a browser opened from the game) inherits the stand-in.
TEST(ComposeTableSkip, StandsInOnlyWhileAliveAndNeverOverAPlayersTable) {
    const char* before = std::getenv("XCOMPOSEFILE");
    const std::string saved = before ? before : "";
    struct Case {
        const char* name;
        const char* players; // null: none set
        const char* during;
        bool active;
    };
    const Case cases[] = {
        {"none set", nullptr, "/dev/null", true},
        {"the player's own", "/home/player/.XCompose", "/home/player/.XCompose", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.players)
            ::setenv("XCOMPOSEFILE", c.players, 1);
        else
            ::unsetenv("XCOMPOSEFILE");
        {
            ComposeTableSkip skip;
            EXPECT_EQ(skip.active(), c.active);
            const char* now = std::getenv("XCOMPOSEFILE");
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, c.during);
        }
        const char* after = std::getenv("XCOMPOSEFILE");
        if (c.players) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after, c.players);
        } else {
            EXPECT_EQ(after, nullptr);
        }
    }
    if (before)
        ::setenv("XCOMPOSEFILE", saved.c_str(), 1);
    else
        ::unsetenv("XCOMPOSEFILE");
}
