#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/RendererChoice.h"

namespace {
namespace fs = std::filesystem;

// A stand-in for `starfall probe-gl`: a script that answers as the helper would.
std::string Helper(const fs::path& dir, const std::string& name, const std::string& body) {
    fs::path path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
}
} // namespace

TEST(GlProbeApart, TheHelpersAnswerDecidesAsAnInProcessProbeWould) {
    const fs::path dir = fs::temp_directory_path() / ("starfall-gl-probe-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        const char* body;
        bool software;
        const char* reason;
    };
    const Case cases[] = {
        {"llvmpipe", "echo 'llvmpipe (LLVM 15.0.6, 256 bits)'", true, "software rasteriser: llvmpipe (LLVM"},
        {"gpu", "echo 'NVIDIA GeForce GTX 1060/PCIe/SSE2'", false,
         "OpenGL is NVIDIA GeForce GTX 1060/PCIe/SSE2"},
        {"none", "exit 0", false, "no OpenGL to probe"},
        // Cut short before the end of its line: nothing it said is trusted.
        {"crashed", "printf 'llvm'; kill -9 $$", false, "no OpenGL to probe"},
        {"failed", "exit 3", false, "no OpenGL to probe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartGlProbeApart(Helper(dir, c.name, c.body)));
        RendererDecision d = ChooseRenderer(RendererChoice::Probed, "");
        EXPECT_EQ(d.software, c.software);
        EXPECT_NE(d.reason.find(c.reason), std::string::npos) << d.reason;
        // The answer stays for a second window of the same run.
        EXPECT_EQ(ChooseRenderer(RendererChoice::Probed, "").reason, d.reason);
    }
    // An asked kind never waits for a helper.
    EXPECT_TRUE(ChooseRenderer(RendererChoice::Software, "NVIDIA").software);
    EXPECT_FALSE(StartGlProbeApart((dir / "missing").string()));
    fs::remove_all(dir);
}
