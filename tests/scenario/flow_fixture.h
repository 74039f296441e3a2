#pragma once
// The whole game, headless on the manual clock: the real root scene, menu room and battle scene
// with every runtime system, and a player's hand that clicks buttons and holds keys through the
// platform's event queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "content/Content.h"
#include "content/battle/BattleContent.h"
#include "content/idle/IdleContent.h"
#include "content/root/RootContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PlayReport.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/flow/GameUIManager.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "services/AdSdk.h"
#include "services/HouseAdNetwork.h"
#include "support/engine_fixture.h"

// Screenshots go to $STARFALL_SHOT_DIR when set (to look at them), else to the test's folder.
inline std::string FlowShotDir(const std::string& fallback) {
    const char* dir = std::getenv("STARFALL_SHOT_DIR");
    return dir && *dir ? dir : fallback;
}

class GameFlow : public ::testing::Test {
  protected:
    void SetUp() override { DataManager::Unload(); }
    void TearDown() override {
        engine.reset();
        DataManager::Unload();
        if (houseAds) AdSdk::Uninstall();
        houseAds = nullptr;
    }

    // A house ad network with quick loads, installed before Launch (the game keeps an installed
    // one) and removed at the end of the test.
    static HouseAdSettings QuickAdSettings() {
        HouseAdSettings s;
        s.loadSeconds = 0.2;
        s.closeDelaySeconds = 0.5;
        s.rewardSeconds = 2;
        s.openUrl = [](const std::string&) { return true; };
        return s;
    }
    HouseAdNetwork& InstallHouseAds(HouseAdSettings settings = QuickAdSettings()) {
        auto owned = std::make_unique<HouseAdNetwork>(std::move(settings));
        houseAds = owned.get();
        AdSdk::Install(std::move(owned));
        return *houseAds;
    }
    HouseAdNetwork* houseAds = nullptr;
    // For tests of other flows: a house network that never fills, so no card covers what they
    // click (an interstitial follows a purchase or a claim).
    HouseAdNetwork& InstallNoFillAds() {
        HouseAdSettings s = QuickAdSettings();
        s.fillRate = 0;
        return InstallHouseAds(std::move(s));
    }

    // Boots the game as `./play` does with the game's flags in `game`; `adjust` may change the
    // engine's options first. Without `render` nothing is drawn (long runs go faster); the UI
    // still lays out and takes clicks.
    void Launch(const std::function<void(EngineOptions&)>& adjust = {}, bool render = true) {
        RegisterContent();
        RegisterRootContent();
        RegisterIdleContent();
        RegisterBattleContent();
        EngineOptions o = TestEngineOptions(dir.path());
        o.rootScene = "Root";
        o.logLevel = LogLevel::Exception;
        if (adjust) adjust(o);
        engine = std::make_unique<Engine>(o);
        if (render) {
            AttachRuntimeSystems(*engine, game);
        } else {
            SetGameOptions(game);
            InstallPlatform(*engine, true);
            InstallPhysics(*engine);
            InstallNet(*engine);
            engine->AddOwnedSystem(std::make_unique<AudioSystem>(true));
        }
        engine->Boot();
    }

    GameOptions game;

    // Boots with the built-in player and its report on a fixed seed, undrawn unless `render`.
    AutoPlayer& LaunchAutoplay(int seed, bool render = false) {
        game.autoplay = true;
        Launch(
            [seed](EngineOptions& o) {
                o.seed = seed;
                o.hasSeed = true;
            },
            render);
        PlayReport::Install(*engine);
        AutoPlayer::Install(*engine);
        GameObject* player = GameObject::Find("AutoPlayer");
        EXPECT_TRUE(player);
        return *player->GetComponent<AutoPlayer>();
    }

    // The button called `name` under `root`, shown or not.
    static Button* Named(Component* root, const std::string& name) {
        if (!root) return nullptr;
        for (Button* b : root->gameObject().GetComponentsInChildren<Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    // From the menu into a run whose countdown is over: Play, then the tutorial hint a new
    // player acknowledges first (the run waits for it).
    void PlayFromMenu(double hintSeconds = 5) {
        UIMainScreen* menu = Flow().mainScreen.get();
        ASSERT_TRUE(ClickWhenReady([menu] { return Named(menu, "PlayButton"); }));
        ASSERT_TRUE(StepUntilState(GameState::Play, 5));
        ASSERT_TRUE(
            ClickWhenReady([menu] { return Named(menu->tutorial.get(), "GotItButton"); }, hintSeconds));
        ASSERT_TRUE(StepUntil([this] { return Flow().inGameScreen->countDown < 1; }, 8));
    }

    // A player who answered the consent popup on an earlier launch: the ads show at once.
    void ConsentGivenBefore() {
        Application::persistentDataPath(dir.path());
        PlayerPrefs::Reload();
        PlayerPrefs::SetInt("gdpr_consent", 1);
        PlayerPrefs::Flush();
    }

    // Saves the frame as `name` in the shot folder and reads it back; empty (and a failure
    // recorded) when either goes wrong.
    std::optional<PixelBuffer> SaveShot(const std::string& name) {
        const std::string path = FlowShotDir(dir.path()) + "/" + name;
        if (!engine->screenshotHandler || !engine->screenshotHandler(path)) {
            ADD_FAILURE() << "no screenshot at " << path;
            return std::nullopt;
        }
        auto image = Png::Read(path);
        EXPECT_TRUE(image) << path;
        return image;
    }

    // Draws a frame, saves it as `name`.png and checks it is a picture, not a blank.
    void ExpectDrawnShot(const std::string& name) {
        engine->Step();
        RenderSystem* render = RenderSystem::Current();
        ASSERT_TRUE(render);
        const std::string path = FlowShotDir(dir.path()) + "/" + name + ".png";
        EXPECT_TRUE(render->SaveScreenshot(path)) << path;
        PixelBuffer pixels = render->renderer().ReadPixels();
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < pixels.rgba.size(); i += 4 * 7)
            colours.insert(pixels.rgba[i] << 16 | pixels.rgba[i + 1] << 8 | pixels.rgba[i + 2]);
        EXPECT_GT(colours.size(), 200u) << name << " looks blank";
    }

    static GameState State() { return GameStateManager::CurrentState(); }
    GameUIManager& Flow() const { return *GameUIManager::instance; }

    // Steps until `done` or for at most `seconds` (unscaled, so a pause does not stop the clock).
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const double end = Time::unscaledTime() + seconds;
        while (!done()) {
            if (Time::unscaledTime() >= end) return false;
            engine->Step();
        }
        return true;
    }
    bool StepUntilState(GameState state, double seconds) {
        return StepUntil([state] { return State() == state; }, seconds);
    }
    // Steps for `seconds` of unscaled time.
    void StepFor(double seconds) {
        const double end = Time::unscaledTime() + seconds;
        while (Time::unscaledTime() < end)
            engine->Step();
    }
    // A key pressed for one frame, then released.
    void Key(KeyCode key) {
        ASSERT_TRUE(Input::InjectKey(key, true));
        engine->Step();
        ASSERT_TRUE(Input::InjectKey(key, false));
        engine->Step();
    }

    // A press and a release on the button's middle, as the mouse would give them. True when the
    // button was on screen, on top and standing still (not sliding or growing in).
    bool Click(Button* button) {
        if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
        const Rect box = RectTransformUtility::PixelRect(*button->gameObject().rectTransform());
        engine->Step();
        if (!(RectTransformUtility::PixelRect(*button->gameObject().rectTransform()) == box)) return false;
        auto hits = UISystem::Current().RaycastAll(box.center());
        if (hits.empty()) return false;
        bool onTop = false;
        for (Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
            onTop = onTop || &t->gameObject() == &button->gameObject();
        if (!onTop) return false;
        const float ratio = UISystem::Current().pixelRatio();
        const Vector2 at{box.center().x / ratio, box.center().y / ratio};
        Input::InjectMouseButton(0, true, at);
        engine->Step();
        Input::InjectMouseButton(0, false, at);
        engine->Step();
        engine->Step();
        return true;
    }
    // Waits (up to `seconds`) until the button can be clicked, then clicks it.
    bool ClickWhenReady(const std::function<Button*()>& button, double seconds = 5) {
        const double end = Time::unscaledTime() + seconds;
        while (Time::unscaledTime() < end) {
            if (Click(button())) return true;
            engine->Step();
        }
        return false;
    }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    LogCapture log;
};
