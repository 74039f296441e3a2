#pragma once
// Widgets on a 1080 x 1920 canvas on the manual clock, with a helper that builds a UI object
// inactive, lets the test wire it, and then wakes it (as scene builders do).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "support/engine_fixture.h"

class WidgetFixture : public EngineFixture {
  protected:
    void SetUp() override { MakeCanvas(); }
    void MakeCanvas() {
        engine().Step();
        canvas_ = GameObject::CreateUI("Canvas");
        canvas_->AddComponent<CanvasScaler>();
        canvas_->AddComponent<Canvas>();
    }
    // A sleeping UI object: add and wire its components, then SetActive(true).
    GameObject* Sleeping(const std::string& name, GameObject* parent = nullptr) {
        GameObject* obj = GameObject::CreateUI(name, parent ? parent : canvas_);
        obj->SetActive(false);
        return obj;
    }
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
