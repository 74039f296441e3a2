/*
 * Keeps the developer flag and the log lines as static state and shows them through the one
 * registered overlay. The hidden button, the toggle and the preference read in Awake all go
 * through the IsDebugMode setter, which stores the flag, raises the event and lets ApplyToScene
 * update the widgets and save. Log fills `events`, and JoinedLog turns them into the panel's text.
 * SyncSession resets that state when a new session begins.
 */
#include "game/ui/debug/DebugMode.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/RuntimeSession.h"
#include "game/data/DataManager.h"
#include "game/ui/manager/ToastRequests.h"
#include "game/ui/manager/UIManager.h"

namespace {
constexpr int kPressesToOpen = 10;
const char* const kSeparator = "--------------------\n";

// The overlay's class-wide state belongs to one run of the runtime.
void SyncSession(bool& isDebugMode) {
    // Statics outlive a run within one process, so the last session number seen tells when to
    // reset; while it is unchanged nothing is touched.
    static uint64_t session = 0;
    uint64_t now = RuntimeSession::Current();
    if (now == session) return;
    session = now;
    isDebugMode = false;
    DebugMode::events.clear();
    DebugMode::IsAuto = false;
}
} // namespace

void DebugMode::Awake() {
    SyncSession(isDebugMode);
    // Registered before the flag is restored below, because the setter reaches ApplyToScene
    // through `instance`.
    RegisterInstance();
    if (showLogPanelToggle)
        showLogPanelToggle->onValueChanged.Add(Delegate<void(bool)>(this, &DebugMode::ShowLogPanel));
    else
        ::Log::Warning("[UILog] showLogPanel is NULL");
    if (sendDebugButton)
        sendDebugButton->onClick.Add(Delegate<void()>(this, &DebugMode::SendDebugMode));
    else
        ::Log::Warning("[UILog] sendDebugButton is NULL");
    if (buttonDebugModeButton)
        buttonDebugModeButton->onClick.Add(Delegate<void()>(this, &DebugMode::ShowDebugMode));
    else
        ::Log::Warning("[UILog] buttonDebugModeButton is NULL");

    if (debugModeToggle) {
        IsDebugMode(PlayerPrefs::GetInt(gameObject().name(), 0) == 1);
        debugModeToggle->onValueChanged.Add(Delegate<void(bool)>(this, &DebugMode::OnDebugToggleChanged));
    }
}

void DebugMode::OnDebugToggleChanged(bool isOn) {
    IsDebugMode(isOn);
}

void DebugMode::IsDebugMode(bool value) {
    SyncSession(isDebugMode);
    isDebugMode = value;
    OnDebugModeChanged.Invoke(value);
    // Without an overlay the flag and the event still change, but nothing is saved to the
    // preferences.
    if (DebugMode* self = instance.get()) self->ApplyToScene(value);
}

void DebugMode::ApplyToScene(bool isOn) {
    if (isOn)
        debugModeIsOnEvent.Invoke();
    else
        debugModeIsOffEvent.Invoke();
    if (debugModeToggle) {
        // Set without notifying; otherwise OnDebugToggleChanged would call the setter again from
        // inside it.
        debugModeToggle->SetIsOnWithoutNotify(isOn);
        debugModeToggle->gameObject().SetActive(isOn);
    }
    for (auto& obj : debugGroup)
        if (obj) obj->SetActive(isOn);
    PlayerPrefs::SetInt(gameObject().name(), isOn ? 1 : 0);
    PlayerPrefs::Save();
}

void DebugMode::ShowDebugMode() {
    // Presses 1 to 9 stop here and the tenth opens the mode. The count is not reset, so each later
    // press opens it again.
    if (++showDebugModeCount < kPressesToOpen) return;
    ToastRequests::Loading("Debug mode is show!", 3);
    IsDebugMode(true);
    UpdateWinLose();
}

void DebugMode::UpdateWinLose() {
    DebugMode* self = instance.get();
    ::UserData* user = DataManager::UserData();
    if (!self || !self->textWinLose || !user) return;
    self->textWinLose->text = Format("WS:{0}  LS:{1}", user->WinStreak(), user->LoseStreak());
}

std::string DebugMode::JoinedLog() {
    std::string all;
    for (const auto& line : events)
        all += line;
    return all;
}

void DebugMode::Log(const std::string& log, bool isError) {
    SyncSession(isDebugMode);
    DebugMode* self = instance.get();
    if (!self) {
        ::Log::Write(isError ? LogLevel::Error : LogLevel::Log, log);
        return;
    }
    try {
        // Makes room first: at a limit of 20, a plain line drops the oldest entry, leaving 19, and
        // brings the count back to 20. The empty test matters for a limit of 0 or less, since
        // pop_back on an empty deque is undefined.
        if (static_cast<int>(events.size()) >= self->eventsDebugShow && !events.empty()) events.pop_back();
        std::string time = SystemClock::Now().ToString(datePatt);
        if (isError) {
            events.push_front(kSeparator);
            events.push_front(time + " - [ERROR] - " + log + "\n");
            events.push_front(kSeparator);
        } else {
            events.push_front(time + " - " + log + "\n");
        }
        ::Log::Write(isError ? LogLevel::Error : LogLevel::Log, log);
        if (self->textLog) self->textLog->text = JoinedLog();
    } catch (const std::exception& e) {
        ::Log::Error(std::string("[UILog] : ") + e.what());
    }
}

void DebugMode::LogError(const std::string& log) {
    Log(log, true);
}

void DebugMode::ShowLogPanel(bool isOn) {
    if (logPanel) logPanel->SetActive(isOn);
    if (!isOn) events.clear();
    // Runs before the text is joined, so the lines it logs appear at once. An unset std::function
    // would throw when called, hence the test.
    if (isOn && cloudStatus) cloudStatus();
    if (textLog) textLog->text = isOn ? JoinedLog() : std::string();
}

void DebugMode::SendDebugMode() {
    UIManager::Share("LogData", "LogData", JoinedLog(), "", "image/png");
}

void DebugMode::SwitchAutoPlay() {
    bool wasOn = IsAuto;
    IsAuto = !IsAuto;
    ToastRequests::Notice(std::string("Auto play is turned ") + (wasOn ? "OFF" : "ON") + "!");
}
