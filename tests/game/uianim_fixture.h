#pragma once
// A UI on the manual clock: a 1080 x 1920 canvas (540 x 960 screen) with the UI manager at its
// root, and helpers to add animated elements and to step until something holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/manager/UIManager.h"
#include "support/engine_fixture.h"

class UIAnimFixture : public EngineFixture {
  protected:
    using Type = UIAnimation::Type;
    using MovePosition = UIAnimation::MovePosition;
    using Nav = UIAnimation::NavigationType;

    void SetUp() override {
        engine().Step();
        canvas_ = GameObject::CreateUI("Canvas");
        canvas_->AddComponent<CanvasScaler>();
        canvas_->AddComponent<Canvas>();
        manager_ = canvas_->AddComponent<UIManager>();
        engine().Step();
    }

    // A 400 x 300 element in the middle of `parent` (the canvas by default), hidden by its first
    // frame as scene elements are.
    UIAnimation* MakeElement(const std::string& name, Type in = Type::FadeIn, Type out = Type::FadeOut,
                             GameObject* parent = nullptr, Nav navigation = Nav::None) {
        GameObject* go = GameObject::CreateUI(name, parent ? parent : canvas_);
        go->rectTransform()->Place({0.5f, 0.5f}, {400, 300});
        auto* anim = go->AddComponent<UIAnimation>();
        anim->animationIn = in;
        anim->animationOut = out;
        anim->navigation = navigation;
        engine().Step();
        return anim;
    }

    // Steps frames until `done` holds; false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine().Step();
        }
        return done();
    }
    bool Settles(UIAnimation* anim) {
        return StepUntil([anim] { return !anim->IsAnimation(); });
    }

    GameObject* canvas_ = nullptr;
    UIManager* manager_ = nullptr;
};
