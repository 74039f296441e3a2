// The debug overlay: the hidden button, the log panel and the streak line.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/DataManager.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/manager/ToastRequests.h"
#include "support/engine_fixture.h"

namespace {
class DebugOverlayTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        // Records a timed toast as message/seconds, so one string comparison covers both: "Debug
        // mode is show!/3".
        ToastRequests::showLoading = [this](const std::string& mes, float seconds) {
            toasts.push_back(mes + "/" + std::to_string(static_cast<int>(seconds)));
        };
        ToastRequests::showNotice = [this](const std::string& mes) { toasts.push_back(mes); };
    }
    void TearDown() override {
        // The hooks are static and capture this fixture, so they must be cleared before it is
        // destroyed.
        ToastRequests::showLoading = nullptr;
        ToastRequests::showNotice = nullptr;
        SystemClock::UseRealClock();
        DataManager::Unload();
    }

    // The overlay with its scene objects wired before it becomes active, as a builder does.
    DebugMode* MakeOverlay() {
        GameObject* root = GameObject::CreateUI("DebugOverlay");
        root->SetActive(false);
        auto* debug = root->AddComponent<DebugMode>();
        debug->buttonDebugModeButton = GameObject::CreateUI("Hidden", root)->AddComponent<Button>();
        debug->debugModeToggle = GameObject::CreateUI("Toggle", root)->AddComponent<Toggle>();
        debug->showLogPanelToggle = GameObject::CreateUI("ShowLog", root)->AddComponent<Toggle>();
        debug->logPanel = GameObject::CreateUI("LogPanel", root);
        debug->textLog = GameObject::CreateUI("TextLog", root)->AddComponent<Text>();
        debug->textWinLose = GameObject::CreateUI("WinLose", root)->AddComponent<Text>();
        // Stands for the objects shown in debug mode alone; the tests read its active flag to see
        // whether the mode reached the scene.
        group = GameObject::CreateUI("DebugOnly", root);
        debug->debugGroup = {group};
        root->SetActive(true);
        return debug;
    }

    std::vector<std::string> toasts;
    GameObject* group = nullptr;
};

TEST_F(DebugOverlayTest, TheTenthPressOfTheHiddenButtonOpensDebugModeAndEveryLaterPressToo) {
    DebugMode* debug = MakeOverlay();
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_FALSE(group->activeSelf());
    EXPECT_FALSE(debug->debugModeToggle->gameObject().activeSelf());
    int changes = 0;
    Delegate<void(bool)> cb(&changes, [&changes](bool) { ++changes; });
    DebugMode::OnDebugModeChanged.Add(cb);

    // Nine presses, one short of the threshold, must leave no trace, not even a toast.
    for (int i = 0; i < 9; ++i)
        debug->buttonDebugModeButton->Press();
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_TRUE(toasts.empty());

    debug->buttonDebugModeButton->Press();
    EXPECT_TRUE(DebugMode::IsDebugMode());
    EXPECT_EQ(toasts, (std::vector<std::string>{"Debug mode is show!/3"}));
    EXPECT_TRUE(group->activeSelf());
    EXPECT_TRUE(debug->debugModeToggle->gameObject().activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("DebugOverlay"), 1);

    debug->buttonDebugModeButton->Press();
    EXPECT_EQ(toasts.size(), 2u);
    // The eleventh press notifies again although the mode is already on, so listeners must cope
    // with a repeated true.
    EXPECT_EQ(changes, 2);
    // The callback refers to a local counter and the event is static. Removing it here also keeps
    // the toggle change below out of the count.
    DebugMode::OnDebugModeChanged.Remove(cb);

    // Switching it off with the toggle is stored too, and the next start reads it.
    debug->debugModeToggle->isOn(false);
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_EQ(PlayerPrefs::GetInt("DebugOverlay"), 0);
}

TEST_F(DebugOverlayTest, TheStoredFlagOpensTheOverlayOnTheNextStart) {
    // Has to be stored before MakeOverlay, because the flag is read while the overlay activates;
    // no engine step follows before the checks.
    PlayerPrefs::SetInt("DebugOverlay", 1);
    MakeOverlay();
    EXPECT_TRUE(DebugMode::IsDebugMode());
    EXPECT_TRUE(group->activeSelf());
}

TEST_F(DebugOverlayTest, TheLogKeepsTheNewestTwentyLinesWithTheTimeAndFramesErrors) {
    DebugMode* debug = MakeOverlay();
    SystemClock::Set(DateTime(2026, 5, 1, 14, 5, 9, DateTimeKind::Utc));
    // The expected text is formatted from the same frozen clock the log reads, so the test need
    // not assume how Now() presents the UTC time it was given.
    std::string time = SystemClock::Now().ToString("hh:mm:ss tt");
    LogCapture log;
    for (int i = 0; i < 21; ++i)
        DebugMode::Log("line " + std::to_string(i));
    ASSERT_EQ(DebugMode::events.size(), 20u);
    EXPECT_EQ(DebugMode::events.front(), time + " - line 20\n");
    EXPECT_EQ(DebugMode::events.back(), time + " - line 1\n");
    EXPECT_TRUE(log.Contains(LogLevel::Log, "line 20"));

    DebugMode::LogError("boom");
    // An error is framed by two dashed lines, so it adds three entries while one is trimmed: 20 -
    // 1 + 3 = 22. The list can therefore be longer than 20.
    ASSERT_EQ(DebugMode::events.size(), 22u) << "one dropped, three added";
    EXPECT_EQ(DebugMode::events[0], "--------------------\n");
    EXPECT_EQ(DebugMode::events[1], time + " - [ERROR] - boom\n");
    EXPECT_EQ(DebugMode::events[2], "--------------------\n");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    // rfind with position 0 can match only at the start, so this checks that the panel's text
    // begins with the framed error.
    EXPECT_EQ(debug->textLog->text.rfind("--------------------\n" + time + " - [ERROR] - boom\n", 0), 0u);

    // Hiding the panel forgets the lines; later ones start a new list.
    debug->showLogPanelToggle->isOn(false);
    EXPECT_TRUE(DebugMode::events.empty());
    EXPECT_EQ(debug->textLog->text, "");
    EXPECT_FALSE(debug->logPanel->activeSelf());
    DebugMode::Log("again");
    // Logging goes on while the panel is hidden, and the count of 1 shows that the old lines did
    // not come back.
    EXPECT_EQ(DebugMode::events.size(), 1u);
}

TEST_F(DebugOverlayTest, WithoutAnOverlayALineOnlyReachesThePlatformLog) {
    LogCapture log;
    DebugMode::Log("lonely");
    EXPECT_TRUE(log.Contains(LogLevel::Log, "lonely"));
    // The list is filled for an overlay to show; with none in the scene the line is not kept.
    EXPECT_TRUE(DebugMode::events.empty());
}

TEST_F(DebugOverlayTest, StreakLineAndAutoPlaySwitch) {
    DebugMode* debug = MakeOverlay();
    // The component is placed before Load, and the user data is read after it.
    GameObject::Create("DataManager")->AddComponent<DataManager>();
    DataManager::Load();
    DataManager::UserData()->WinStreak(3);
    // The streak is set on the data directly, then the line is refreshed by hand; the losing
    // streak reads 0.
    DebugMode::UpdateWinLose();
    EXPECT_EQ(debug->textWinLose->text, "WS:3  LS:0");

    debug->SwitchAutoPlay();
    // The second switch checks the way back and leaves the static flag off for later tests.
    debug->SwitchAutoPlay();
    EXPECT_EQ(toasts, (std::vector<std::string>{"Auto play is turned ON!", "Auto play is turned OFF!"}));
    EXPECT_FALSE(DebugMode::IsAuto);
}

TEST_F(DebugOverlayTest, MissingSceneObjectsAreNamedInWarnings) {
    LogCapture log;
    // Created active with no field wired, so the warnings must come during AddComponent, without a
    // step.
    GameObject::CreateUI("Bare")->AddComponent<DebugMode>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UILog] showLogPanel is NULL"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UILog] sendDebugButton is NULL"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UILog] buttonDebugModeButton is NULL"));
}
} // namespace
