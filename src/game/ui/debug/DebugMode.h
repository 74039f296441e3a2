#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class Button;
class Text;
class Toggle;

// The hidden developer overlay: an in-game log panel, the win/lose streak line and an auto-play
// switch, opened by pressing a hidden button ten times. The flag is kept in the preferences
// under the overlay object's name. Set the fields before the object first becomes active.
class DebugMode : public Component, public SingleInstance<DebugMode> {
  public:
    // Scene settings.
    Ref<Toggle> debugModeToggle;
    Ref<Button> buttonDebugModeButton;
    Event<> debugModeIsOnEvent;
    Event<> debugModeIsOffEvent;
    std::vector<Ref<GameObject>> debugGroup;
    Ref<Button> sendDebugButton;
    Ref<Toggle> showLogPanelToggle;
    Ref<GameObject> logPanel;
    Ref<Text> textLog;
    Ref<Text> textWinLose;
    int eventsDebugShow = 20; // log lines kept
    Color normalColor = Color::FromBytes(255, 255, 255, 255);
    Color errorColor = Color::FromBytes(200, 0, 0, 255);
    int showDebugModeCount = 0;

    // Class-wide state.
    static inline Event<bool> OnDebugModeChanged;
    // The log lines, newest first.
    static inline std::deque<std::string> events;
    static inline const std::string datePatt = "hh:mm:ss tt";
    static inline bool IsAuto = false;
    // Filled by the analytics front: writes the cloud services' statuses and the game record to
    // this log, each time the log panel opens, so a tester sees them.
    static inline std::function<void()> cloudStatus;

    static bool IsDebugMode() { return isDebugMode; }
    static void IsDebugMode(bool value);

    // A line for the overlay's log panel and the platform log.
    static void Log(const std::string& log, bool isError = false);
    static void LogError(const std::string& log);
    // "WS:{0}  LS:{1}" with the user's streaks.
    static void UpdateWinLose();

    // Button handlers.
    void ShowDebugMode();
    void SendDebugMode();
    void SwitchAutoPlay();
    void ShowLogPanel(bool isOn);

    void Awake() override;

  private:
    void OnDebugToggleChanged(bool isOn);
    void ApplyToScene(bool isOn);
    static std::string JoinedLog();

    static inline bool isDebugMode = false;
};
