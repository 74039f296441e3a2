/*
 * Counts down to a stored point in time and reports when it is reached. Awake loads the point and
 * OnEnable starts the routine, which refreshes the label and tests the time on each round.
 * Changing the point through the setter stores it, re-arms OnTime and restarts that routine. The
 * button reads the same point, and clears it once it is due.
 */
#include "game/ui/widgets/UITimeCountDown.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/DateTimeConverter.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace {
const char* const kDefaultOnTime = "NOW Action!";
const char* const kOnTimeKey = "countDownStatusOnTime";
} // namespace

UITimeCountDown::UITimeCountDown() {
    OnTime = [](DateTime) { Log::Info("NOW is the time! Do something!"); };
}

void UITimeCountDown::Awake() {
    if (button) button->onClick.Add(Delegate<void()>(this, &UITimeCountDown::OnButtonClick));
    const std::string stored = PlayerPrefs::GetString(gameObject().name(), "");
    if (!stored.empty()) {
        if (auto parsed = DateTime::TryParse(stored))
            pointTime_ = parsed;
        else
            Log::Warning("[UITimeCountDown] " + gameObject().name() + ": unreadable time '" + stored +
                         "', cleared");
    }
    PlayerPrefs::SetString(kOnTimeKey, countDownStatusOnTime);
}

void UITimeCountDown::OnEnable() {
    Restart();
}

void UITimeCountDown::OnDestroy() {
    if (button) button->onClick.Remove(Delegate<void()>(this, &UITimeCountDown::OnButtonClick));
}

void UITimeCountDown::pointTime(std::optional<DateTime> value) {
    // Two empty values count as equal, and so do two equal times; such a call neither saves nor
    // re-arms OnTime.
    const bool same = value.has_value() == pointTime_.has_value() && (!value || *value == *pointTime_);
    if (same) return;
    pointTime_ = value;
    onTimeDone_ = false;
    const std::string& key = gameObject().name();
    if (value)
        PlayerPrefs::SetString(key, value->ToString("o"));
    else
        PlayerPrefs::DeleteKey(key);
    PlayerPrefs::Save();
    Restart();
}

void UITimeCountDown::TimeInSeconds(double seconds) {
    pointTime(SystemClock::Now().AddSeconds(seconds));
}
void UITimeCountDown::TimeInMinutes(double minutes) {
    pointTime(SystemClock::Now().AddMinutes(minutes));
}
void UITimeCountDown::TimeInHours(double hours) {
    pointTime(SystemClock::Now().AddHours(hours));
}

bool UITimeCountDown::IsTime() const {
    if (!pointTime_) return false;
    // The clock is read in the same kind as the point, so that UTC is not compared with local
    // time.
    DateTime now = pointTime_->Kind() == DateTimeKind::Utc ? SystemClock::UtcNow() : SystemClock::Now();
    return *pointTime_ <= now;
}

std::string UITimeCountDown::OnTimeLabel() const {
    // The label left at its default follows the language.
    if (countDownStatusOnTime == kDefaultOnTime) return LocalizedOr("ui_countdown_now", kDefaultOnTime);
    return countDownStatusOnTime;
}

void UITimeCountDown::UpdateStatus() {
    if (!countDownStatus) return;
    GameObject& label = countDownStatus->gameObject();
    const std::string left = pointTime_ ? DateTimeConverter::ToCountDown(*pointTime_) : std::string();
    // An empty countdown string with a point set is taken to mean that the time has come; without
    // a point the label shows dashes or is hidden.
    if (!left.empty()) {
        countDownStatus->text = "-" + left;
        label.SetActive(true);
    } else if (pointTime_) {
        countDownStatus->text = OnTimeLabel();
        label.SetActive(true);
    } else {
        countDownStatus->text = "--";
        label.SetActive(!hideStatusIfNotTime);
    }
}

void UITimeCountDown::Restart() {
    // An inactive object is left alone, as OnEnable starts the countdown later.
    if (!gameObject().activeInHierarchy()) return;
    // Keeps one countdown loop running; it also ends whatever other routine this component may
    // have started.
    StopAllRoutines();
    StartRoutine(DoCountDown());
}

Routine UITimeCountDown::DoCountDown() {
    while (true) {
        UpdateStatus();
        if (pointTime_ && IsTime() && !onTimeDone_) {
            // Set before the call: OnTime may choose a new point, whose setter clears this flag,
            // and setting it afterwards would silence that new point.
            onTimeDone_ = true;
            if (OnTime) OnTime(*pointTime_);
        }
        co_await Wait::SecondsRealtime(1);
    }
}

void UITimeCountDown::OnButtonClick() {
    if (IsTime()) {
        // Cleared before the event, so that a handler can set the next point without it being
        // wiped afterwards.
        pointTime(std::nullopt);
        UpdateStatus();
        EventIsTime.Invoke();
    } else {
        EventIsNotTime.Invoke();
    }
}
