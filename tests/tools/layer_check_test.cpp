// Runs scripts/check-layers on this checkout and on small planted trees: the checkout must follow
// the layer order, and each kind of wrong-way include must be named with its file and line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The assets folder sits directly in the checkout, so its parent is the root that holds scripts
// and src.
const fs::path kSource = fs::path(STARFALL_TEST_ASSETS).parent_path();

// A status of -1 means the script could not be started or did not exit normally. No test expects
// it, so such a run can't pass for a verdict.
struct CheckResult {
    int status = -1;
    std::string out;
};

// Runs the script of this checkout on the given tree. The quotes keep paths with spaces whole, and
// stderr is merged into the output so that failure messages show up in the test log.
CheckResult CheckLayers(const fs::path& tree) {
    const std::string cmd =
        "'" + (kSource / "scripts/check-layers").string() + "' '" + tree.string() + "' 2>&1";
    CheckResult run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    size_t n = 0;
    // Reads to the end before closing; closing early could cut the script off in the middle of its
    // output and change its status.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code, so an exit with 1 has to be unpacked first.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Gives each test an empty temporary tree of its own, removed afterwards even when the test
// failed.
class LayerCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "layers-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tree_ may only be taken from pattern after the
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tree_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, so cleanup doesn't throw
        // out of TearDown.
        fs::remove_all(tree_, ec);
    }
    // The folders come first because an output stream does not create them. Planting the same path
    // again replaces the file.
    void Plant(const std::string& file, const std::string& text) {
        fs::create_directories((tree_ / file).parent_path());
        Spit((tree_ / file).string(), text);
    }
    fs::path tree_;
};

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(LayerCheckTree, TheCheckoutFollowsTheLayerOrder) {
    const CheckResult run = CheckLayers(kSource);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("follow the layer order"), std::string::npos) << run.out;
}

TEST_F(LayerCheck, EachIncludeIsJudgedByTheLayersOfBothEnds) {
    struct Case {
        const char* file;
        const char* include;
        const char* finding; // empty when the include is allowed
    };
    // The included headers are never planted, so a verdict can't depend on their being there. The
    // relative row climbs from src/game/screens to src/content, and so counts as an include of
    // content.
    const Case cases[] = {
        {"src/engine/ui/A.cpp", "engine/core/B.h", ""},
        {"src/engine/ui/A.cpp", "game/core/B.h", "engine may not include game/core"},
        {"src/engine/ui/A.cpp", "services/B.h", "engine may not include services"},
        {"src/services/A.cpp", "engine/core/B.h", ""},
        {"src/services/A.cpp", "game/ads/B.h", "services may not include game/ads"},
        {"src/services/A.cpp", "content/B.h", "services may not include content"},
        {"src/game/core/A.h", "game/flow/B.h", "game/core may not include game/flow"},
        {"src/game/data/A.h", "game/core/B.h", ""},
        {"src/game/ui/A.cpp", "game/analytics/B.h", "game/ui may not include game/analytics"},
        {"src/game/economy/A.cpp", "game/gameplay/B.h", "game/economy may not include game/gameplay"},
        {"src/game/gameplay/A.cpp", "game/economy/B.h", "game/gameplay may not include game/economy"},
        {"src/game/flow/A.cpp", "game/screens/B.h", ""},
        {"src/game/autoplay/A.cpp", "game/flow/B.h", ""},
        {"src/game/screens/A.cpp", "game/autoplay/B.h", "game/screens may not include game/autoplay"},
        {"src/game/screens/A.cpp", "../../content/B.h", "game/screens may not include content"},
        {"src/game/screens/A.cpp", "B.h", ""},
        {"src/game/screens/A.cpp", "nlohmann/json.hpp", ""},
        {"src/content/A.cpp", "game/screens/B.h", ""},
        {"src/content/A.cpp", "app/B.h", "content may not include app"},
        {"app/A.cpp", "content/B.h", ""},
        {"src/game/newfolder/A.cpp", "game/core/B.h", "game/newfolder is not in the layer table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        // Clears the previous case, whose finding would otherwise turn up again in this run.
        fs::remove_all(tree_ / "src");
        fs::remove_all(tree_ / "app");
        // The case under app plants nothing in src, yet the script still gets a tree with both
        // folders.
        fs::create_directories(tree_ / "src");
        Plant(c.file, "#pragma once\n\n#include \"" + std::string(c.include) + "\"\n");
        const CheckResult run = CheckLayers(tree_);
        if (*c.finding == '\0') {
            EXPECT_EQ(run.status, 0) << run.out;
        } else {
            EXPECT_EQ(run.status, 1) << run.out;
            // The closing newline pins the end of the message, so a longer layer name that merely
            // starts the same way does not match.
            EXPECT_NE(run.out.find(std::string(c.file) + ":3: " + c.finding + "\n"), std::string::npos)
                << run.out;
        }
    }
}

TEST_F(LayerCheck, EveryWrongIncludeIsListedNotOnlyTheFirst) {
    Plant("src/game/core/A.h", "#include \"game/core/B.h\"\n#include \"game/flow/C.h\"\n"
                               "  #  include \"game/screens/D.h\"\n");
    Plant("src/game/data/A.cpp", "#include \"game/ui/E.h\"\n");
    const CheckResult run = CheckLayers(tree_);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("src/game/core/A.h:2: game/core may not include game/flow\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("src/game/core/A.h:3: game/core may not include game/screens\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("src/game/data/A.cpp:1: game/data may not include game/ui\n"), std::string::npos)
        << run.out;
    // Two from the first file and one from the second; the allowed include is not counted.
    EXPECT_NE(run.out.find("3 include(s) go the wrong way"), std::string::npos) << run.out;
}

} // namespace
