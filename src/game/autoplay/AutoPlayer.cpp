#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameOptions.h"
#include "game/core/GameStateManager.h"
#include "game/economy/UISkinChild.h"
#include "game/flow/GameUIManager.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/PlayerController.h"
#include "game/screens/UIGameOver.h"
#include "game/screens/UIInGame.h"
#include "game/screens/UIMainScreen.h"
#include "game/screens/UIPause.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/toast/PopupMes.h"
#include "services/AdSdk.h"
#include "services/HouseAdNetwork.h"

namespace {

bool Contains(const std::string& name, const std::string& word) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// The first button under `root` whose object's name holds `word`, visible or not.
Button* FindButton(Component* root, const std::string& word) {
    if (!root) return nullptr;
    for (Button* b : root->gameObject().GetComponentsInChildren<Button>(true))
        if (Contains(b->gameObject().name(), word)) return b;
    return nullptr;
}

// The first button under `root` that can be pressed now (pictures of buttons do not count).
Button* FirstActive(Component* root) {
    if (!root) return nullptr;
    for (Button* b : root->gameObject().GetComponentsInChildren<Button>())
        if (b->IsInteractable()) return b;
    return nullptr;
}

bool IsUnder(GameObject* hit, const GameObject& target) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}

bool Visible(const UIAnimation* anim) {
    return anim && anim->gameObject().activeInHierarchy() && anim->Status() == UIAnimStatus::IsShow;
}

GameUIManager* Flow() {
    return GameUIManager::instance.get();
}

HouseAdNetwork* HouseAds() {
    return dynamic_cast<HouseAdNetwork*>(AdSdk::Current());
}

// A button of the ad card, by its name; none while it is not on screen.
Button* CardButton(const char* name) {
    GameObject* obj = GameObject::Find(name);
    return obj && obj->activeInHierarchy() ? obj->GetComponent<Button>() : nullptr;
}

} // namespace

void AutoPlayer::Install(Engine& engine) {
    static uint64_t installedFor = 0;
    if (!CurrentGameOptions().autoplay || installedFor == engine.generation()) return;
    installedFor = engine.generation();
    GameObject* obj = GameObject::Create("AutoPlayer");
    DontDestroyOnLoad(obj);
    auto* player = obj->AddComponent<AutoPlayer>();
    player->seed = engine.options().hasSeed ? engine.options().seed : 1;
    player->rng_.seed(static_cast<std::mt19937::result_type>(player->seed));
    player->metaRng_.seed(static_cast<std::mt19937::result_type>(player->seed ^ 0x9e3779b9u));
}

void AutoPlayer::Awake() {
    rng_.seed(static_cast<std::mt19937::result_type>(seed));
    metaRng_.seed(static_cast<std::mt19937::result_type>(seed ^ 0x9e3779b9u));
}

void AutoPlayer::OnDisable() {
    HoldDirection(0);
    if (releasePending_) Input::InjectMouseButton(0, false, releaseAt_);
    releasePending_ = false;
    // A drag cut short lets go where it is.
    for (const GestureStep& step : gesture_)
        if (step.kind == 2) Input::InjectMouseButton(0, false, step.at);
    gesture_.clear();
}

float AutoPlayer::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void AutoPlayer::ReactIn(double now) {
    readyAt_ = now + Uniform(reactMin, reactMax);
}

void AutoPlayer::Update() {
    // A click is a press in one frame and a release in the next.
    if (releasePending_) {
        Input::InjectMouseButton(0, false, releaseAt_);
        releasePending_ = false;
        return;
    }
    if (!gesture_.empty()) {
        const GestureStep step = gesture_.front();
        gesture_.erase(gesture_.begin());
        Input::InjectMouseMove(step.at);
        if (step.kind != 0) Input::InjectMouseButton(0, step.kind == 1, step.at);
        return;
    }
    Act(GameStateManager::CurrentState(), Time::unscaledTime());
}

bool AutoPlayer::Click(Button* button) {
    if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
    RectTransform* rt = button->gameObject().rectTransform();
    if (!rt) return false;
    const Rect box = RectTransformUtility::PixelRect(*rt);
    // A person waits for a button to stand still (screens slide and buttons grow in).
    const bool still = button == aimed_.get() && box == aimedRect_;
    aimed_ = button;
    aimedRect_ = box;
    if (!still || box.width < 4 || box.height < 4) return false;
    const Vector2 pixel = box.center();
    // Only what a person can see and reach: the button must be the topmost thing there.
    auto hits = UISystem::Current().RaycastAll(pixel);
    if (hits.empty() || !IsUnder(hits.front().gameObject.get(), button->gameObject())) return false;
    const float ratio = UISystem::Current().pixelRatio();
    const Vector2 window{pixel.x / ratio, pixel.y / ratio};
    Input::InjectMouseMove(window);
    if (!Input::InjectMouseButton(0, true, window)) {
        if (!injectWarned_) Log::Warning("[AutoPlayer] no platform events to play with");
        injectWarned_ = true;
        return false;
    }
    releasePending_ = true;
    releaseAt_ = window;
    return true;
}

void AutoPlayer::HoldDirection(int direction) {
    if (direction == held_) return;
    if (held_ != 0) Input::InjectKey(held_ < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, false);
    held_ = direction;
    if (held_ != 0 && !Input::InjectKey(held_ < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, true))
        held_ = 0;
}

void AutoPlayer::Act(GameState state, double now) {
    if (state != seenState_) {
        // Back on the menu from a run: a new visit between runs. The boot's menu goes straight
        // to the first run.
        if (state == GameState::Idle) {
            if (seenState_ == GameState::None || seenState_ == GameState::LoadMain)
                wheelVisited_ = shopVisited_ = giftTried_ = true;
            else if (seenState_ != GameState::InShop && seenState_ != GameState::LuckySpin)
                PlanMenuVisit();
        }
        if (state == GameState::InShop) {
            shopUntil_ = now + shopVisitSeconds;
            buys_ = 0;
            shopStart_ = static_cast<int>(MetaUniform(0, kDecorCategoryCount - 0.01f));
            skipped_.clear();
        }
        seenState_ = state;
        ReactIn(now);
        if (state != GameState::Play) HoldDirection(0);
        if (state == GameState::Play) nextPauseAt_ = now + Uniform(pauseEveryMin, pauseEveryMax);
        if (state == GameState::GameOver) goHome_ = Uniform(0, 1) > restartChance;
        if (state == GameState::GameOver || state == GameState::Complete)
            takeOffer_ = Uniform(0, 1) < watchOfferChance;
    }
    // An ad takes the whole screen: nothing under it can be pressed.
    if (WatchAd(now)) {
        HoldDirection(0);
        return;
    }
    if (state == GameState::Play) Steer(now);
    if (now < readyAt_) return;

    // The consent question, whenever it is up (the first ad about to show asks it): yes.
    if (Button* allow = CardButton("ConsentAllow")) {
        if (Click(allow)) ReactIn(now);
        return;
    }

    GameUIManager* flow = Flow();
    UIMainScreen* menu = flow ? flow->mainScreen.get() : nullptr;
    // The first runs wait for the tutorial hint to be acknowledged, on the menu or over the HUD.
    if (menu && Visible(menu->tutorial.get()) && (state == GameState::Idle || state == GameState::Play)) {
        if (Click(FirstActive(menu->tutorial.get()))) ReactIn(now);
        return;
    }

    bool clicked = false;
    switch (state) {
    case GameState::LoadMain:
        // The update dialog: not now.
        if (PopupMes* popup = PopupMes::instance.get()) clicked = Click(popup->cancelButton.get());
        break;
    case GameState::Idle:
        // A notice over the menu (such as the one about a save that cannot be opened): read, OK.
        if (PopupMes* popup = PopupMes::instance.get(); popup && Visible(popup->anim.get()))
            clicked = Click(popup->confirmButton.get());
        else if (AnswerRewardPopup(clicked))
            break;
        else if (menu && menu->Status() == UIAnimStatus::IsShow && !MetaFromMenu(menu, clicked))
            clicked = Click(FindButton(menu, "play"));
        break;
    case GameState::InShop:
        ActInShop(now, clicked);
        break;
    case GameState::LuckySpin:
        if (!AnswerRewardPopup(clicked)) ActOnWheel(now, clicked);
        break;
    case GameState::Play:
        if (now >= nextPauseAt_ && flow && flow->inGameScreen) {
            clicked = Click(flow->inGameScreen->pauseButton.get());
            if (clicked) resumeAt_ = now + Uniform(pauseLengthMin, pauseLengthMax);
        }
        break;
    case GameState::Pause:
        if (now >= resumeAt_ && flow) {
            Button* resume = flow->pauseScreen ? flow->pauseScreen->resumeButton.get() : nullptr;
            if ((!resume || !resume->gameObject().activeInHierarchy()) && flow->inGameScreen)
                resume = flow->inGameScreen->resumeButton.get();
            clicked = Click(resume);
        }
        break;
    case GameState::GameOver:
        if (UIGameOver* result = flow ? flow->gameOverScreen.get() : nullptr) {
            Button* revive = result->continueButton.get();
            if (takeOffer_ && revive && revive->gameObject().activeInHierarchy()) {
                clicked = Click(revive);
                // Asked once: a revival that did not come is not asked for again.
                if (clicked) takeOffer_ = false;
                break;
            }
            Button* home = goHome_ ? FindButton(result, "home") : nullptr;
            clicked =
                Click(home && home->gameObject().activeInHierarchy() ? home : result->restartButton.get());
        }
        break;
    case GameState::Complete:
        if (UIGameOver* result = flow ? flow->gameOverScreen.get() : nullptr) {
            Button* x5 = result->x5Button.get();
            if (takeOffer_ && x5 && x5->gameObject().activeInHierarchy()) {
                clicked = Click(x5);
                if (clicked) takeOffer_ = false;
                break;
            }
            clicked = Click(result->backOrNextButton.get());
        }
        break;
    default:
        break;
    }
    // Nothing happened yet? Look again in a moment, as a person would.
    if (clicked) readyAt_ = now + 1.0;
}

bool AutoPlayer::WatchAd(double now) {
    HouseAdNetwork* ads = HouseAds();
    if (!ads || !ads->showing()) {
        watching_ = false;
        return false;
    }
    lastCardAt_ = now;
    if (!watching_) {
        watching_ = true;
        const bool rewarded = AdsManager::LastAdType == AdType::Reward;
        if (rewarded) ++rewardedCards_;
        giveUp_ = rewarded && giveUpEvery > 0 && rewardedCards_ % giveUpEvery == 2 % giveUpEvery;
        // To the end: past a rewarded countdown, or until an interstitial's close comes.
        const double watch = giveUp_    ? ads->settings().rewardSeconds * Uniform(0.2f, 0.4f)
                             : rewarded ? ads->settings().rewardSeconds + Uniform(0.5f, 1.5f)
                                        : ads->settings().closeDelaySeconds + Uniform(reactMin, reactMax);
        closeAt_ = now + watch;
        aimed_ = nullptr;
    }
    if (now < closeAt_) return true;
    if (ads->questionShown()) {
        if (Click(CardButton(giveUp_ ? "HouseAdGiveUp" : "HouseAdKeepWatching"))) {
            // Kept watching: the countdown goes on, and the close comes after it.
            if (!giveUp_) closeAt_ = now + ads->settings().rewardSeconds;
        }
        return true;
    }
    if (ads->closeShown()) Click(CardButton("HouseAdClose"));
    return true;
}

void AutoPlayer::Steer(double now) {
    if (now < lapseUntil_) return;
    if (Uniform(0, 1) < lapsesPerSecond * Time::unscaledDeltaTime()) {
        lapseUntil_ = now + Uniform(lapseMin, lapseMax);
        return;
    }
    PlayerController* player = nullptr;
    for (GameObject* obj : GameObject::FindGameObjectsWithTag("Player"))
        if (obj->activeInHierarchy())
            if ((player = obj->GetComponent<PlayerController>())) break;
    if (!player || player->IsDead()) {
        HoldDirection(0);
        return;
    }
    std::vector<DodgePlanner::Faller> fallers;
    auto collect = [&fallers](const char* tag, bool heart) {
        for (GameObject* obj : GameObject::FindGameObjectsWithTag(tag)) {
            if (!obj->activeInHierarchy()) continue;
            if (const Enemy* e = obj->GetComponent<Enemy>(); e && e->isGround) continue;
            const Vector3 p = obj->transform().position();
            const Rigidbody2D* rb = obj->GetComponent<Rigidbody2D>();
            fallers.push_back({p.x, p.y, rb ? rb->velocity().y : 0.0f, heart});
        }
    };
    collect("Meteorite", false);
    collect("BuffHeart", true);

    const Vector3 at = player->transform().position();
    // The character's top (feet 0.8 below its origin, 1.2 tall) plus a meteorite's radius.
    const float reachY = at.y + 0.7f;
    const float range = player->moveRange > 0 ? player->moveRange : 2.5f;
    const float target =
        planner.ChooseTarget(at.x, reachY, range, fallers, player->_heart < player->maxHeart);
    HoldDirection(target < at.x - 0.15f ? -1 : target > at.x + 0.15f ? 1 : 0);
}
