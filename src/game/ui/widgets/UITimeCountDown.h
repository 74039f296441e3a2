#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/DateTime.h"

class Button;
class Text;

// A label counting down to a point in time (a free spin, a gift), refreshed once a second while
// active. The point is kept in the preferences under the object's name, so it survives restarts.
// Its button fires EventIsTime (and clears the point) once the time has come, else EventIsNotTime.
//
// Set the fields before the object first becomes active.
class UITimeCountDown : public Component {
  public:
    // Scene settings.
    Ref<Text> countDownStatus;
    std::string countDownStatusOnTime = "NOW Action!";
    bool hideStatusIfNotTime = false;
    Ref<Button> button;
    Event<> EventIsNotTime;
    Event<> EventIsTime;
    // Runs when the time has come, once for each point in time.
    std::function<void(DateTime)> OnTime;

    UITimeCountDown();

    const std::optional<DateTime>& pointTime() const { return pointTime_; }
    // A changed point is stored and restarts the countdown; nullopt clears it.
    void pointTime(std::optional<DateTime> value);
    // The point becomes now plus this much.
    void TimeInSeconds(double seconds);
    void TimeInMinutes(double minutes);
    void TimeInHours(double hours);
    bool IsTime() const;
    void UpdateStatus();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    Routine DoCountDown();
    void OnButtonClick();
    void Restart();
    std::string OnTimeLabel() const;

    std::optional<DateTime> pointTime_;
    bool onTimeDone_ = false;
};
