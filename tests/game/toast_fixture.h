#pragma once
// The message surfaces as the game builds them, on a 1080 x 1920 canvas with the UI manager, on
// the manual clock (60 frames per game second).
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/PopupMes.h"
#include "game/ui/toast/ToastViews.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "game/ui/toast/UIToast.h"
#include "support/EngineFixture.h"

class ToastFixture : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        canvas_ = GameObject::CreateUI("Canvas");
        canvas_->AddComponent<CanvasScaler>();
        canvas_->AddComponent<Canvas>();
        canvas_->AddComponent<UIManager>();
        engine().Step();
    }

    // Steps until `done` holds; false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine().Step();
        }
        return done();
    }
    void Seconds(double s) { engine().StepSeconds(s); }

    GameObject* canvas_ = nullptr;
};
