/*
 * Puts together the root scene's object tree in code, through a builder registered with
 * SceneManager under the scene's name. The builder installs an ad network if none is current,
 * creates the managers, builds the canvas with its screens, and only then joins the two sides.
 * Pointers to the screens travel in a Screens value from BuildCanvas to WireSettings, which hands
 * the settings switches to the sound and music managers, and to BuildFlow, which gives the screens
 * to GameUIManager. The steps must keep this order, since the wiring looks up manager instances
 * and screens that the earlier steps create.
 */
#include "content/root/RootContent.h"

#include <memory>
#include <string>

#include "content/root/RootMusic.h"
#include "content/root/RootScreens.h"
#include "content/root/RootWheel.h"
#include "content/root/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GestureSource.h"
#include "engine/ui/Toggle.h"
#include "game/ads/AdsBanner.h"
#include "game/ads/AdsBannerFollower.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/GameStatisticsManager.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameStateManager.h"
#include "game/core/MainThreadDispatcher.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/flow/GameCoreManager.h"
#include "game/flow/GameUIManager.h"
#include "game/flow/LoadGameContent.h"
#include "game/flow/SaveNotice.h"
#include "game/flow/SceneHelper.h"
#include "game/screens/UISettingsPopup.h"
#include "game/ui/anim/UIAnimManager.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/widgets/LocalizedOr.h"
#include "game/ui/widgets/UIToggle.h"
#include "services/AdSdk.h"
#include "services/HouseAdNetwork.h"

namespace {

// The root canvas draws over the menu room ("2_Idle" draws at 0).
constexpr int kRootCanvasOrder = 10;

// The game's own ad network, unless one is installed already (a test's, or one kept from an
// earlier runtime with the ads it had loaded).
void InstallHouseAds() {
    if (AdSdk::Current()) return;
    HouseAdSettings settings;
    settings.storeUrl = UIManager::shareUrl;
    // Given as a callback, so a text is looked up when the network asks for it and not once at
    // install time.
    settings.text = [](const std::string& key, const std::string& english) {
        return LocalizedOr(key, english);
    };
    AdSdk::Install(std::make_unique<HouseAdNetwork>(std::move(settings)));
}

// Gives one manager its own named child object and returns the component; the calls below have
// nothing left to set on it, so they drop the result.
template <class T> T* Manager(GameObject* parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<T>();
}

void BuildManagers() {
    GameObject* managers = GameObject::Create("Managers");
    Manager<GameStateManager>(managers, "GameStateManager");
    Manager<GameCoreManager>(managers, "GameCoreManager");
    Manager<DataManager>(managers, "DataManager");
    Manager<ObjectPool>(managers, "ObjectPool");
    Manager<MainThreadDispatcher>(managers, "MainThreadDispatcher");
    Manager<LocalizedManager>(managers, "LocalizedManager");
    Manager<FirebaseManager>(managers, "FirebaseManager");
    Manager<GameStatisticsManager>(managers, "GameStatisticsManager");
    Manager<AdsManager>(managers, "AdsManager");
    Manager<AdsBannerFollower>(managers, "AdsBannerFollower");
    Manager<SceneHelper>(managers, "SceneHelper");
    Manager<LoadGameContent>(managers, "LoadGameContent");
    Manager<SaveNotice>(managers, "SaveNotice");

    // Built by hand instead of through Manager, as three components share this one object.
    // RootMusic reaches its neighbour through MusicManager::instance, not through the object.
    GameObject* music = GameObject::Create("MusicManager", managers);
    music->AddComponent<AudioSource>();
    music->AddComponent<MusicManager>();
    music->AddComponent<RootMusic>();
    Manager<SoundManager>(managers, "SoundManager");
}

// Carries the screens that later steps need out of BuildCanvas. The pointers own nothing, and the
// value is gone once the builder returns.
struct Screens {
    UIAnimation* splash = nullptr;
    UIMainScreen* main = nullptr;
    UIInGame* hud = nullptr;
    UIPause* pause = nullptr;
    UIGameOver* gameOver = nullptr;
    UIAnimation* coinBar = nullptr;
    UIAnimation* shop = nullptr;
    UIAnimation* wheel = nullptr;
    UISettingsPopup* settings = nullptr;
};

// Creates the canvas and the input objects, then the screens in drawing order, a later child of
// the canvas covering an earlier one. Moving a call changes what lies on top: as it stands, the
// HUD covers the pause screen and the toast covers the consent popup.
Screens BuildCanvas() {
    UiKit::RegisterSlices();
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>()->sortingOrder = kRootCanvasOrder;
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<UIManager>();
    canvas->AddComponent<UIAnimManager>();
    GameObject* input = GameObject::Create("EventSystem");
    input->AddComponent<EventSystem>();
    input->AddComponent<GestureSource>();

    // Back to front.
    Screens s;
    s.main = RootScreens::BuildMainScreen(canvas);
    s.pause = RootScreens::BuildPause(canvas);
    s.hud = RootScreens::BuildHud(canvas);
    s.gameOver = RootScreens::BuildResult(canvas);
    s.shop = RootScreens::BuildShopPlaceholder(canvas);
    s.wheel = RootScreens::BuildLuckyWheel(canvas);
    s.coinBar = RootScreens::BuildCoinBar(canvas);
    RootScreens::BuildTutorialHint(canvas, s.main);
    RootScreens::BuildTutorialChecklist(canvas);
    RootScreens::BuildScorePopup(canvas);
    RootScreens::BuildLevelSelection(canvas);
    s.settings = RootScreens::BuildSettings(canvas);
    // Needs the settings, main and pause screens, so it can only follow their builders.
    RootScreens::AttachSettingsButtons(s.settings, s.main, s.pause);
    RootScreens::BuildLoading(canvas);
    s.splash = RootScreens::BuildSplash(canvas);
    RootScreens::BuildPopup(canvas);
    RootScreens::BuildConsent(canvas);
    RootScreens::BuildToast(canvas);
    RootScreens::BuildDebug(canvas);
    // The banner shows at the bottom of the menu and the result, whose buttons move out of its
    // strip; play has its arrows there and shows none.
    for (Component* screen : {static_cast<Component*>(s.main), static_cast<Component*>(s.gameOver)})
        if (screen) screen->gameObject().AddComponent<AdsBannerArea>();
    return s;
}

// The managers listen to the settings' switches (built after them, before their first frame).
void WireSettings(const Screens& s) {
    // A manager's toggle is set only where both the manager and its switch exist; otherwise it is
    // left as it was.
    if (!s.settings) return;
    if (SoundManager::instance && s.settings->soundSwitch)
        SoundManager::instance->soundToggle = s.settings->soundSwitch->toggle.get();
    if (MusicManager::instance && s.settings->musicSwitch)
        MusicManager::instance->musicToggle = s.settings->musicSwitch->toggle.get();
}

void BuildFlow(const Screens& s) {
    GameObject* obj = GameObject::Create("GameUIManager");
    // Kept inactive while the fields are filled, so that GameUIManager wakes with its screen
    // pointers in place; activating it must stay the last step.
    obj->SetActive(false);
    auto* flow = obj->AddComponent<GameUIManager>();
    flow->splashScreen = s.splash;
    flow->mainScreen = s.main;
    flow->inGameScreen = s.hud;
    flow->pauseScreen = s.pause;
    flow->gameOverScreen = s.gameOver;
    flow->coinScreen = s.coinBar;
    flow->shopScreen = s.shop;
    flow->luckyWheelScreen = s.wheel;
    obj->SetActive(true);
}

} // namespace

void RegisterRootContent() {
    SceneManager::RegisterBuilder("Root", [](Scene&) {
        InstallHouseAds();
        BuildManagers();
        Screens screens = BuildCanvas();
        WireSettings(screens);
        BuildFlow(screens);
    });
}
