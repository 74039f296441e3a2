/*
 * Gives the screen tests a small but complete game to run in, and a way to see what was posted on
 * the event bus. Setup creates the managers, loads the player's data and builds the canvas, after
 * which a derived fixture adds the screen it needs and steps the engine. Nothing advances unless a
 * test calls Step or Frames. A recorder should be made before the action it watches, as it does
 * not see earlier posts.
 */
#pragma once
// The root scene's screens on the manual clock: the state machine, the player's data, the bus, a
// canvas with the UI manager (which drives every screen animation), and a recorder of posts.
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Screen.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/ui/manager/UIManager.h"
#include "support/bus_recording.h"
#include "support/engine_fixture.h"

// Records every post of the events it watches, from the moment it is made.
class PostRecorder {
  public:
    struct Post {
        EventID id;
        std::any param;
    };
    // The subscriptions capture this, so a recorder must stay at the address where it was made.
    // That is why fixtures hold it through a pointer.
    explicit PostRecorder(std::vector<EventID> watch) : watch_(std::move(watch)) {
        for (EventID id : watch_)
            subscriptions_.push_back(test_bus::SubscribeAny(id, [this, id](const std::any& p) {
                posts.push_back({id, p});
            }));
    }
    int Count(EventID id) const {
        int n = 0;
        for (const Post& p : posts)
            n += p.id == id;
        return n;
    }
    // Posts without a value are left out, so the result can be shorter than Count. T must be the
    // exact type posted, as any_cast throws on a mismatch.
    template <class T> std::vector<T> Values(EventID id) const {
        std::vector<T> out;
        for (const Post& p : posts)
            if (p.id == id && p.param.has_value()) out.push_back(std::any_cast<T>(p.param));
        return out;
    }
    void Clear() { posts.clear(); }
    std::vector<Post> posts;

  private:
    std::vector<EventID> watch_;
    // Declared last and so destroyed first, while the list of posts still exists.
    std::vector<Subscription> subscriptions_;
};

class ScreensFixture : public EngineFixture {
  protected:
    void SetUp() override {
        Screen::SetSizeForTests(1080, 1920);
        UiKit::RegisterSlices();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject::Create("DataManager")->AddComponent<DataManager>();
        DataManager::Load();
        // A value of 1 marks a new player, for whom the HUD holds back the start until the
        // tutorial is acknowledged. With 2 a run can begin directly.
        DataManager::UserData()->TotalTimePlay(2);
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<UIManager>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override { DataManager::Unload(); }

    UserData& User() { return *DataManager::UserData(); }
    void Step(double seconds) { engine().StepSeconds(seconds); }
    void Frames(int n) { engine().StepFrames(n); }
    // An object that is switched on under a parent that is off does not count as shown.
    static bool Shown(const GameObject& obj) { return obj.activeInHierarchy(); }

    GameObject* canvas = nullptr;
};
