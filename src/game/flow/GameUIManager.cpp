#include "game/flow/GameUIManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/routine/Wait.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/SystemClock.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/MainThreadDispatcher.h"
#include "game/data/DataManager.h"
#include "game/flow/LoadGameContent.h"
#include "game/flow/SceneHelper.h"
#include "game/flow/UILoadGame.h"
#include "game/gameplay/PlayerController.h"
#include "game/screens/ScreenText.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/PopupMes.h"
#include "game/ui/toast/UIToast.h"

namespace {

using LoadedDelegate = Delegate<void(GameData*)>;

template <class T> void ShowScreen(const Ref<T>& screen) {
    if (screen) screen->Show();
}
template <class T> void HideScreen(const Ref<T>& screen) {
    if (screen) screen->Hide();
}

template <EventID Id> void Post() {
    if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<Id>();
}

// In play the arrow keys steer the character; elsewhere they move between the buttons.
void KeysNavigateButtons(bool on) {
    EventSystem* events = EventSystem::Current();
    if (!events) return;
    events->sendNavigationEvents = on;
    if (!on) events->SetSelectedGameObject(nullptr);
}

bool IdleRoomLoaded() {
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (Scene* scene = SceneManager::GetSceneAt(i); scene && scene->name() == "2_Idle") return true;
    return false;
}

bool IsFinishedRun(GameState state) {
    return state == GameState::Complete || state == GameState::GameOver || state == GameState::Next;
}

constexpr const char* UpdateTitle = "New version avaiable!";
constexpr const char* UpdateMessage = "We are trying to improve the game quality by updating it regularly.\n"
                                      "Please update new version for the best experience!";

} // namespace

// ---- Lifecycle ---------------------------------------------------------------------------------

void GameUIManager::Awake() {
    GameManagerBase::Awake();
    startLoadTime = SystemClock::Now();
    startRealtime_ = Time::realtimeSinceStartup();
    ShowSplash();
    UIMainScreen::whenCovered = [](Action action) { UILoadGame::WhenCovered(std::move(action)); };
    dataLoaded_ = DataManager::OnLoaded.Subscribe(LoadedDelegate(this, &GameUIManager::OnDataLoaded));
}

void GameUIManager::Start() {
    GameManagerBase::Start();
    // A splash assigned after creation still covers the boot.
    if (!splashShown_) ShowSplash();
    StartRoutine(DoBoot());
}

void GameUIManager::OnEnable() {
    if (auto* bus = EventDispatcher::Instance()) {
        setScore_ = bus->Subscribe<EventID::OnSetScore>(this, &GameUIManager::OnSetScore);
    }
}

void GameUIManager::OnDisable() {
    setScore_.Reset();
}

void GameUIManager::OnDestroy() {
    GameManagerBase::OnDestroy();
    dataLoaded_.Reset();
    if (instance.get() == this || !instance) UIMainScreen::whenCovered = nullptr;
    Tween::Kill(static_cast<const void*>(this));
}

void GameUIManager::OnSetScore(float survivalTime) {
    score = survivalTime;
}

void GameUIManager::OnDataLoaded(::GameData*) {}

UIMainScreen* GameUIManager::MainScreen() {
    return instance ? instance->mainScreen.get() : nullptr;
}
UIGameOver* GameUIManager::GameOverScreen() {
    return instance ? instance->gameOverScreen.get() : nullptr;
}
::UserData* GameUIManager::UserData() {
    return DataManager::UserData();
}
::GameConfig* GameUIManager::GameConfig() {
    return DataManager::GameConfig();
}

double GameUIManager::SecondsSinceStart() const {
    return Time::realtimeSinceStartup() - startRealtime_;
}

void GameUIManager::LogLoadTime() const {
    Log::Info("loadGameIn: " + std::to_string(static_cast<long long>(std::floor(SecondsSinceStart()))) + "s");
}

void GameUIManager::ShowSplash() {
    if (!splashScreen) return;
    // Back up, it covers the screen again, input too.
    if (CanvasGroup* group = splashScreen->gameObject().GetComponent<CanvasGroup>())
        group->blocksRaycasts = true;
    splashScreen->gameObject().SetActive(true);
    splashShown_ = true;
}

void GameUIManager::HideSplash() {
    UIAnimation* splash = splashScreen.get();
    if (!splash) return;
    // The menu under it takes input from the moment the splash starts to leave. Shown by
    // activation, the splash has no group yet: the one made here is the one its fade uses.
    GameObject& obj = splash->gameObject();
    CanvasGroup* group = obj.GetComponent<CanvasGroup>();
    if (!group) group = obj.AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    // Shown by activation rather than through its animation, the splash still fades out.
    if (splash->Status() == UIAnimStatus::IsHide) {
        if (splash->gameObject().activeSelf()) splash->Play(splash->animationOut);
        return;
    }
    splash->Hide();
}

// ---- Buttons wired in a scene ------------------------------------------------------------------

void GameUIManager::Ins_OnClickRestartGame() {
    Ref<GameUIManager> self(this);
    AdsManager::ShowVideoReward(
        [self](AdEvent adEvent, AdType) {
            if (adEvent == AdEvent::ShowSuccess && self) {
                HideScreen(self->gameOverScreen);
                ShowScreen(self->inGameScreen);
                Post<EventID::OnRestartGame>();
            }
            AdsManager::ShowNotice(adEvent);
        },
        "Revival", "default");
}

void GameUIManager::Ins_OnClickNewGame() {
    ShowScreen(inGameScreen);
    Post<EventID::OnNewGame>();
}

void GameUIManager::QuitGame() {
    Application::Quit();
}

// ---- Boot ----------------------------------------------------------------------------------------

Routine GameUIManager::DoBoot() {
    co_await DataManager::DoLoad();
    UIToast::ShowLoading(ScreenText::Tr("ui_loading_toast", "Loading... please wait!!"), 3);
    while (!DataManager::UserData()) {
        DebugMode::Log("Load game data...");
        co_await Wait::NextFrame();
    }

    SoundManager::LoadAllSounds("");
    co_await AdsManager::DOInit();

    RemoteConfig defaults;
    if (::GameConfig* config = DataManager::GameConfig()) {
        defaults["suggestUpdateVersion"] = static_cast<int32_t>(config->suggestUpdateVersion);
        defaults["minLevelToShowInter"] = static_cast<int32_t>(config->minLevelToShowInter());
    }
    co_await FirebaseManager::DoCheckStatus(std::move(defaults), 2.5f);
    // Named, not written inside the co_await: GCC 12 destroys such a lambda twice.
    auto applyRemote = [](FirebaseStatus status) {
        ::GameConfig* config = DataManager::GameConfig();
        if (status == FirebaseStatus::Success && DataManager::UserData() && config) {
            config->suggestUpdateVersion = FirebaseManager::RemoteGetValueInt("suggestUpdateVersion");
            config->minLevelToShowInter(FirebaseManager::RemoteGetValueInt("poseMinLevelToShowInter"));
        }
        auto report = [status] {
            Log::Info(std::string("DoFetchRemoteData_") + FirebaseStatusName(status));
            if (::GameConfig* c = DataManager::GameConfig()) DebugMode::Log(c->ToJson().dump());
        };
        if (MainThreadDispatcher::Exists())
            MainThreadDispatcher::Instance().Enqueue(report);
        else
            report();
    };
    co_await FirebaseManager::DoFetchRemoteData(applyRemote, 12, 2.5f);

    ::UserData* user = DataManager::UserData();
    const int bundle = UIManager::BundleVersion();
    if (user->VersionInstall() == 0) {
        user->VersionInstall(bundle);
        FirebaseManager::SetUser("Type", "New");
    } else if (user->VersionInstall() != bundle) {
        FirebaseManager::SetUser("Type", "Update");
    }
    user->VersionCurrent(bundle);

    while (std::floor(SecondsSinceStart()) < waitTimeForLoadAd)
        co_await Wait::NextFrame();

    GameStateManager::LoadMain();
    ::GameConfig* config = DataManager::GameConfig();
    if (config && user->VersionCurrent() < config->suggestUpdateVersion) {
        ShowUpdateDialog();
        LogLoadTime();
        co_return;
    }
    if (config && config->timeToWaitOpenAd() > 0) co_await Wait::Seconds(config->timeToWaitOpenAd());
    GameStateManager::Idle();
    co_await Wait::Seconds(0.5);
    HideSplash();
    LogLoadTime();
}

// The game waits behind this dialog until the player chooses Later. Update opens the store and
// asks again, and the back key counts as Later, so the player is never left without a way on.
void GameUIManager::ShowUpdateDialog() {
    updateChosen_ = false;
    Ref<GameUIManager> self(this);
    PopupMes::Show(
        ScreenText::Tr("ui_update_title", UpdateTitle), ScreenText::Tr("ui_update_message", UpdateMessage),
        ScreenText::Tr("ui_update_confirm", "Update"),
        [self] {
            if (!self) return;
            self->updateChosen_ = true;
            if (!UIManager::shareUrl.empty()) Application::OpenURL(UIManager::shareUrl);
            self->ShowUpdateDialog();
        },
        ScreenText::Tr("ui_update_later", "Later"),
        [self] {
            if (!self) return;
            self->updateChosen_ = true;
            self->OnUpdateLater();
        },
        true);
    StartRoutine(DoWatchUpdateDialog());
}

Routine GameUIManager::DoWatchUpdateDialog() {
    // Without a popup to answer, the dialog can never be closed: go on as if Later was chosen.
    for (int frame = 0; PopupMes::Status() == UIAnimStatus::IsHide; ++frame) {
        if (frame >= 30) {
            Log::Warning("[GameUIManager] the update dialog could not be shown");
            OnUpdateLater();
            co_return;
        }
        co_await Wait::NextFrame();
    }
    while (PopupMes::Status() != UIAnimStatus::IsHide)
        co_await Wait::NextFrame();
    co_await Wait::NextFrame();
    if (!updateChosen_) OnUpdateLater();
}

void GameUIManager::OnUpdateLater() {
    if (GameStateManager::CurrentState() != GameState::LoadMain) return;
    HideSplash();
    if (!mainScreen) {
        GameStateManager::Idle();
        return;
    }
    mainScreen->Show({}, [] { GameStateManager::Idle(); });
}

// ---- State operations ------------------------------------------------------------------------------

void GameUIManager::LoadMain(const GameStateData&) {}

void GameUIManager::IdleGame(const GameStateData&) {
    KeysNavigateButtons(true);
    const GameState last = GameStateManager::LastState();
    // The room stays when it is up already (back from the shop or the wheel): loading it again
    // leaves the menu without it for a few frames.
    if (last != GameState::InShop && !IdleRoomLoaded()) SceneHelper::DoLoadSceneAsync("2_Idle");
    if (IsFinishedRun(last)) {
        UILoadGame::Init(true, {});
        Ref<GameUIManager> self(this);
        StartRoutine(DoLoadingWait(0.5f, [self] {
            if (self) self->MenuSteps();
        }));
    } else {
        MenuSteps();
    }
}

void GameUIManager::MenuSteps() {
    // The boot's loading toast may still be up: its words stay, but the menu takes input now.
    UIToast::Unblock();
    if (mainScreen) mainScreen->Show({}, [] { UILoadGame::Hide(); });
    HideScreen(inGameScreen);
    HideScreen(gameOverScreen);
    ShowScreen(coinScreen);
    HideScreen(pauseScreen);
}

Routine GameUIManager::DoLoadingWait(float delay, Action onDone) {
    if (delay > 0) co_await Wait::Seconds(delay);
    while (UILoadGame::currentProcess < 1) {
        UILoadGame::Process(0, 1, -1, "");
        co_await Wait::NextFrame();
    }
    UILoadGame::Hide();
    if (onDone) onDone();
}

void GameUIManager::GoToShop(const GameStateData&) {
    HideScreen(mainScreen);
    ShowScreen(shopScreen);
}

void GameUIManager::LuckyWheel(const GameStateData&) {
    HideScreen(mainScreen);
    ShowScreen(luckyWheelScreen);
}

void GameUIManager::LoadGame(const GameStateData&) {
    Time::timeScale(1);
    LoadGameContent::PrepairDataToPlay();
    // The menu goes once the loading screen covers it, long before that screen fades out.
    Ref<GameUIManager> self(this);
    UILoadGame::WhenCovered([self] {
        if (self && GameStateManager::CurrentState() != GameState::Idle) HideScreen(self->mainScreen);
    });
}

void GameUIManager::InitGame(const GameStateData&) {
    // A copy: hiding may change the registry.
    auto popups = UIManager::listPopup;
    for (auto& popup : popups)
        if (popup && popup->Status() != UIAnimStatus::IsHide) popup->Hide();
    Tween::Kill(static_cast<const void*>(this));
}

void GameUIManager::ReadyGame(const GameStateData&) {
    StartRoutine(DoReadyBehindLoading());
}

// The run's screens come while the loading screen still covers the menu; it fades out once the
// menu is gone, so the menu never shows through that fade.
Routine GameUIManager::DoReadyBehindLoading() {
    while (UILoadGame::currentProcess < 1) {
        UILoadGame::Process(0, 1, -1, "");
        co_await Wait::NextFrame();
    }
    HideScreen(mainScreen);
    ShowScreen(inGameScreen);
    HideScreen(coinScreen);
    const double end = Time::unscaledTime() + 1;
    while (mainScreen && mainScreen->Status() != UIAnimStatus::IsHide && Time::unscaledTime() < end)
        co_await Wait::NextFrame();
    UILoadGame::Hide();
}

void GameUIManager::PlayGame(const GameStateData&) {
    KeysNavigateButtons(false);
    MusicManager::UnPause(1);
    ShowScreen(inGameScreen);
}

void GameUIManager::PauseGame(const GameStateData&) {
    KeysNavigateButtons(true);
    MusicManager::Pause();
    ShowScreen(pauseScreen);
}

void GameUIManager::ResumeGame(const GameStateData&) {
    KeysNavigateButtons(false);
    ShowScreen(inGameScreen);
    HideScreen(pauseScreen);
}

void GameUIManager::RestartGame(const GameStateData&) {
    ShowScreen(inGameScreen);
    HideScreen(coinScreen);
    // The restart button's OnRestartGame takes the run on into Play, once (every entry counts
    // a play).
}

void GameUIManager::NextGame(const GameStateData&) {
    ShowScreen(inGameScreen);
    HideScreen(coinScreen);
}

void GameUIManager::WaitingGameOver(const GameStateData& data) {
    MusicManager::Stop({}, true, 1.5f);
    Time::timeScale(1);
    Tween::Value(1, 0.25f, 0, [](float v) {
        Time::timeScale(v);
    })->OnComplete([] {
          Time::timeScale(1);
      })->SetTarget(static_cast<const void*>(this));
    const std::string oohs = "sfx_crowd_oohs_0" + std::to_string(Random::Range(1, 4));
    Tween::DelayedCall(PlayerController::FallSoundSeconds(), [oohs] {
        SoundManager::Play(oohs);
    })->SetUpdate(true);
    Tween::DelayedCall(0, [data] {
        if (GameStateManager::CurrentState() == GameState::WaitGameOver) GameStateManager::GameOver(data);
    })->SetTarget(static_cast<const void*>(this));
}

void GameUIManager::GameOver(const GameStateData&) {
    KeysNavigateButtons(true);
    HideScreen(inGameScreen);
    if (gameOverScreen) gameOverScreen->Show(GameState::GameOver, score);
    ShowScreen(coinScreen);
    // A run's end is kept at once, not only at pause and quit (a won level saves on its result),
    // and without holding up the frame that shows the result.
    DataManager::SaveInBackground();
}

void GameUIManager::WaitingGameComplete(const GameStateData&) {
    SoundManager::Play("sfx_crowd_applause_0" + std::to_string(Random::Range(1, 4)));
    MusicManager::Stop({}, true, 1.5f);
}

void GameUIManager::CompleteGame(const GameStateData&) {
    KeysNavigateButtons(true);
    HideScreen(inGameScreen);
    if (gameOverScreen) gameOverScreen->Show(GameState::Complete);
    ShowScreen(coinScreen);
}

void GameUIManager::RebornContinueGame(const GameStateData&) {
    HideScreen(gameOverScreen);
    ShowScreen(inGameScreen);
    // The result's coin bar would cover the HUD's hearts and clock.
    HideScreen(coinScreen);
    if (GameStateManager::LastState() != GameState::GameOver) {
        GameStateManager::Init();
        StartRoutine(DoAutoPlay());
        return;
    }
    // A revival from the result screen carries on with the same run: the falling objects go,
    // and after the usual wait the character stands up again with its lives back.
    Post<EventID::OnDestroyMete>();
    StartRoutine(DoRevive());
}

void GameUIManager::RebornCheckPointGame(const GameStateData&) {
    HideScreen(gameOverScreen);
    HideScreen(coinScreen);
    GameStateManager::Init();
    StartRoutine(DoAutoPlay());
}

// The game core answers Ready with Play at once, so Play counts as having been ready.
Routine GameUIManager::DoAutoPlay() {
    for (;;) {
        const GameState state = GameStateManager::CurrentState();
        if (state == GameState::Ready || state == GameState::Play) break;
        co_await Wait::Seconds(0.1);
    }
    co_await Wait::Seconds(1.5);
    GameStateManager::Play();
}

Routine GameUIManager::DoRevive() {
    co_await Wait::Seconds(1.5);
    if (GameStateManager::CurrentState() != GameState::RebornContinue) co_return;
    // Level play answers with Play and drops meteorites again; the HUD refills the life icons.
    Post<EventID::OnRestartGame>();
    GameStateManager::Play();
}
