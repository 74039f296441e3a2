// A save killed at any moment leaves a readable file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/data/SaveFile.h"
#include "support/engine_fixture.h"

// Checks that saving stays atomic when the process dies. Each round forks a child that saves in a
// loop, kills it after 0.2 to 20 milliseconds and reads whatever stands at the save path. The
// rounds share one folder, so later children also start from files that earlier ones left.
TEST(SaveCrash, KilledMidSaveNeverLeavesAnUnreadableFile) {
    TempDir dir;
    std::string saved = Application::persistentDataPath();
    Application::persistentDataPath(dir.path());
    std::string path = SaveFile::FileNameToPath("GameData.gd");
    std::mt19937 rng(12345);
    int sawFile = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetConsoleEnabled(false);
            GameData data;
            // The loop has no exit, so only the signal ends the child.
            for (int i = 0;; ++i) {
                // Sizes go up and down, so a torn write would show.
                data.walls.resize(static_cast<size_t>(i % 40));
                for (auto& w : data.walls)
                    w.id = "wall_" + std::to_string(i);
                data.user->totalCoin(i);
                SaveFile::SaveData("GameData", data);
            }
        }
        usleep(std::uniform_int_distribution<int>(200, 20000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping comes first, so nothing is still writing when the file is read.
        waitpid(child, &status, 0);
        if (!std::filesystem::exists(path)) continue;
        ++sawFile;
        EXPECT_NO_THROW(SaveFile::ReadFile(path)) << "round " << round;
    }
    // Guards against passing because the kills came too early.
    EXPECT_GT(sawFile, 30);
    Application::persistentDataPath(saved);
}
