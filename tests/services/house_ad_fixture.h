/*
 * Turns the callbacks of a house ad network into short strings such as "inter opened", collected
 * in `events`, so that a test can compare whole sequences. Start builds the network, hooks up the
 * listeners and steps past initialisation, and LoadReady then brings one ad to the ready state.
 * From there a test moves time with Wait and presses buttons through the event system with
 * ClickOn. Call raises a flag around a call to the network, and Note fails the test if a
 * notification arrives while it is up, which holds the network to delivering on a later step.
 */
#pragma once
// A headless runtime with an offscreen 540 x 960 renderer and an event system, a house network
// on it with quick settings, and a record of every notification it delivers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "services/HouseAdNetwork.h"
#include "support/engine_fixture.h"

class HouseAdFixture : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        renderer_ = Renderer::CreateOffscreen(540, 960);
        // A fatal failure in SetUp keeps the test body from running. Everything below dereferences
        // the renderer.
        ASSERT_TRUE(renderer_);
        textures_ = std::make_unique<TextureCache>(*renderer_);
        text_ = std::make_unique<TextRenderer>(*renderer_, Fonts());
        UISystem::Current().Attach(*renderer_, *textures_, Fonts(), *text_);
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        // The game sits at time scale 0 under an ad; the network runs on unscaled time.
        Time::timeScale(0);
    }
    // The network goes first, while the UI it drew on is still attached. The offline switch and
    // the time scale are static state that outlives the test, so they are put back for the next
    // one.
    void TearDown() override {
        network_.reset();
        Application::offline(false);
        Time::timeScale(1);
        // The UI system was handed the renderer, texture cache and text renderer that this fixture
        // owns, so it is detached before those members are destroyed.
        UISystem::Current().Detach();
    }

    // Built on first use and kept until the process ends, so all tests share one font library
    // instead of loading their own.
    static FontLibrary& Fonts() {
        static FontLibrary fonts;
        return fonts;
    }

    // The network, started with every unit, its listeners writing into `events`.
    HouseAdNetwork& Start(HouseAdSettings settings = QuickSettings()) {
        // Fills in only what the test left unset. The default reads online_ at each call, so a
        // test can cut the connection in the middle of a run.
        if (!settings.online) settings.online = [this] { return online_; };
        if (!settings.openUrl)
            settings.openUrl = [this](const std::string& url) {
                // Records the address and reports success, so no browser is started by a click in
                // a test.
                opened_.push_back(url);
                return true;
            };
        network_ = std::make_unique<HouseAdNetwork>(std::move(settings));
        network_->SetRewardedListener(Listener("rewarded"));
        network_->SetInterstitialListener(Listener("inter"));
        network_->SetBannerListener(
            {[this](const AdSdk::AdInfo& i) { Note("banner loaded " + i.instanceName); },
             [this](const AdSdk::Error& e) { Note("banner loadFailed " + std::to_string(e.code)); }});
        network_->SetImpressionListener([this](const AdSdk::ImpressionData& d) {
            impressions_.push_back(d);
            Note("impression " + d.adUnit);
        });
        bool started = false;
        Call([&] {
            network_->Init("", {AdSdk::Unit::RewardedVideo, AdSdk::Unit::Interstitial, AdSdk::Unit::Banner},
                           [&] { started = true; });
        });
        // The started callback comes on a later frame than Init, so one step is needed before it
        // can be checked. The record is then cleared, and a test begins with an empty one.
        engine().Step();
        EXPECT_TRUE(started);
        events.clear();
        return *network_;
    }
    static HouseAdSettings QuickSettings() {
        HouseAdSettings s;
        // Half a second is 30 steps at the 60 steps a second that Wait uses.
        s.loadSeconds = 0.5;
        return s;
    }

    // The lambdas copy `format` because they live on in the network long after this call has
    // returned.
    AdSdk::FormatListener Listener(const std::string& format) {
        AdSdk::FormatListener l;
        l.onReady = [this, format](const AdSdk::AdInfo& i) { Note(format + " ready " + i.instanceName); };
        l.onLoadFailed = [this, format](const AdSdk::Error& e) {
            Note(format + " loadFailed " + std::to_string(e.code));
        };
        l.onOpened = [this, format](const AdSdk::AdInfo&) { Note(format + " opened"); };
        l.onShowSucceeded = [this, format](const std::string& placement, const AdSdk::AdInfo&) {
            Note(format + " succeeded " + placement);
        };
        l.onShowFailed = [this, format](const AdSdk::Error& e, const AdSdk::AdInfo&) {
            Note(format + " showFailed " + std::to_string(e.code));
        };
        l.onClosed = [this, format](const AdSdk::AdInfo&) { Note(format + " closed"); };
        l.onClicked = [this, format](const AdSdk::AdInfo&) { Note(format + " clicked"); };
        return l;
    }
    // Every notification, checked never to come from inside a call to the network.
    void Note(const std::string& what) {
        EXPECT_FALSE(inCall_) << what << " was delivered inside the call that caused it";
        events.push_back(what);
    }
    // Only calls wrapped in this are checked for early delivery; a direct call to the network is
    // not.
    template <class F> void Call(F&& f) {
        inCall_ = true;
        f();
        inCall_ = false;
    }
    // Loads one ad of the format and waits for it.
    void LoadReady(bool rewarded) {
        Call([&] { rewarded ? network_->LoadRewarded() : network_->LoadInterstitial(); });
        engine().StepUntil(
            [&] { return rewarded ? network_->IsRewardedReady() : network_->IsInterstitialReady(); }, 600);
        // One more step lets the ready notification arrive before the record is cleared. Otherwise
        // it could turn up among the events the test wants to compare.
        engine().Step();
        events.clear();
    }
    bool Saw(const std::string& what) const {
        return std::find(events.begin(), events.end(), what) != events.end();
    }
    // Real seconds on the manual clock, which time scale 0 does not stop.
    void Wait(double seconds) { engine().StepFrames(static_cast<int>(seconds * 60 + 0.5)); }

    // Gives null for a missing object, a hidden one and one without a Button, so a test can use
    // the result as "this button can be pressed now".
    Button* Find(const std::string& name) {
        GameObject* obj = GameObject::Find(name);
        return obj && obj->activeInHierarchy() ? obj->GetComponent<Button>() : nullptr;
    }
    // A pointer press and release in the middle of a named element.
    void ClickOn(const std::string& name) {
        GameObject* obj = GameObject::Find(name);
        ASSERT_TRUE(obj) << name;
        // The card may have been built since the last layout, and its rectangle is only meaningful
        // once the layout has run.
        UISystem::Current().UpdateLayout();
        Rect r = RectTransformUtility::PixelRect(*obj->rectTransform());
        ClickAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    // Sends the press through the event system rather than to a button, so whatever lies on top
    // takes it. The step at the end delivers the notifications it caused.
    void ClickAt(Vector2 pixel) {
        events_->ProcessPointer(PointerEventType::Down, pixel, -1, 0);
        events_->ProcessPointer(PointerEventType::Up, pixel, -1, 0);
        engine().Step();
    }

    // Members are destroyed in reverse order, so the renderer outlives the texture cache and text
    // renderer built on it.
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextRenderer> text_;
    // Not owned: the component belongs to its game object.
    EventSystem* events_ = nullptr;
    std::unique_ptr<HouseAdNetwork> network_;
    std::vector<std::string> events;
    std::vector<AdSdk::ImpressionData> impressions_;
    std::vector<std::string> opened_;
    bool online_ = true;
    bool inCall_ = false;
};
