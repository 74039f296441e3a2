/*
 * Changes the player's coin balance and keeps the on-screen counter in step with it. The static
 * functions work on the user data directly and treat the registered instance as optional, so coins
 * can change while no counter exists. A gain may also send particles to a target and stretch the
 * counting over their flight. Rewarded adverts go through the same Add when they succeed, with one
 * flag on the instance holding back further requests.
 */
#include "game/economy/CoinManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "game/ads/AdsManager.h"
#include "game/data/DataManager.h"
#include "game/ui/widgets/ParticleLockAt.h"
#include "game/ui/widgets/UITextNumber.h"

namespace {
// Without an emitter the counter takes this long, as if particles were flying.
constexpr float kCountWithoutParticles = 0.5f;
constexpr int kMaxParticles = 10;
} // namespace

void CoinManager::Awake() {
    RegisterInstance();
    dataLoaded_ =
        DataManager::OnLoaded.Subscribe(Delegate<void(::GameData*)>(this, &CoinManager::OnDataLoaded));
    adClosed_ = AdsManager::OnStateChanged.Subscribe(
        {this, [this](AdType type, AdEvent event, const std::string&, const std::string&) {
             if (type == AdType::Reward && event == AdEvent::Close) adPending_ = false;
         }});
}

// The balance event outlives scenes; a destroyed counter must not hear it again.
void CoinManager::OnDestroy() {
    dataLoaded_.Reset();
    adClosed_.Reset();
}

// Counts from 0 to the loaded balance with a duration of zero.
void CoinManager::OnDataLoaded(::GameData*) {
    if (number) number->DOAnimation(0, totalCoin(), 0, 0, "{0}");
}

UITextNumber* CoinManager::Number() {
    return instance ? instance->number.get() : nullptr;
}

ParticleLockAt* CoinManager::Particle() {
    return instance ? instance->particle.get() : nullptr;
}

int32_t CoinManager::totalCoin() {
    UserData* user = DataManager::UserData();
    return user ? user->totalCoin() : 0;
}

void CoinManager::totalCoin(int32_t value) {
    if (UserData* user = DataManager::UserData()) user->totalCoin(value);
}

int32_t CoinManager::CoinByAds() {
    GameConfig* config = DataManager::GameConfig();
    return config ? config->goldByAds() : 0;
}

// The balance is changed before the counter is looked up, so a missing instance costs the
// animation and not the coins.
void CoinManager::Add(int32_t numb, Transform* fromTrans, Transform* toTrans) {
    const int32_t before = totalCoin();
    totalCoin(before + numb);
    CoinManager* self = instance.get();
    if (!self || !self->number) return;
    // Read back instead of computed, so the counter shows what the balance really holds: without
    // user data both values are 0.
    const int32_t after = totalCoin();
    // Spending, and a change of 0, moves the counter with zero duration and no particles.
    if (numb < 1) {
        self->number->DOAnimation(before, after, 0, 0, "{0}");
        return;
    }
    ParticleLockAt* emitter = self->particle.get();
    if (emitter && fromTrans) {
        Transform* target = toTrans ? toTrans : self->defaultTarget.get();
        // One particle more than the gain, up to ten: 3 coins send 4, 50 coins send 10.
        emitter->Emit(std::min(numb + 1, kMaxParticles), fromTrans, target);
    }
    const float duration = emitter ? emitter->StartLifetime() / 2 : kCountWithoutParticles;
    self->number->DOAnimation(before, after, duration, 0, "{0}");
}

void CoinManager::GetByAds(Transform* transform, const std::string& placement, StatusAction status) {
    // One coin advert at a time: taps while one is on its way ask for nothing more.
    Ref<CoinManager> self = instance;
    if (self && self->adPending_) {
        Log::Info("[CoinManager] GetByAds: an advert is already on its way");
        return;
    }
    // Set before the request, so that an answer arriving straight away would clear it afterwards
    // and not be overwritten.
    if (self) self->adPending_ = true;
    Ref<Transform> from(transform);
    AdsManager::ShowVideoReward(
        [self, from, status](AdEvent e, AdType) {
            if (self) self->adPending_ = false;
            if (e == AdEvent::ShowSuccess) {
                // Add is static, so the coins are paid even if the manager is gone by now. The
                // amount is read at this moment, not when the advert was asked for.
                Add(CoinByAds(), from.get(), nullptr);
                AdsManager::ShowNotice(AdEvent::ShowSuccess);
                // Paid coins are kept at once.
                DataManager::SaveInBackground();
            } else {
                AdsManager::ShowNotice(e);
            }
            // The caller is told last, when the balance has already changed.
            if (status) status(e);
        },
        placement, "coin");
}

// With size 40 and a reward of 100 the text is "<size=40>+</size>100".
std::string CoinManager::CoinByAdsFormat(int32_t fontSize) {
    return "<size=" + std::to_string(fontSize) + ">+</size>" + std::to_string(CoinByAds());
}

void CoinManager::Ins_GetByAds(Transform* transform) {
    GetByAds(transform, gameObject().name(), {});
}

void CoinManager::Test(int32_t numb) {
    Add(numb, nullptr, nullptr);
}
