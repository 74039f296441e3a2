#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class GameData;
class ParticleLockAt;
class Transform;
class UITextNumber;
enum class AdEvent;

// The one way coins are gained and spent: it changes the player's balance, counts the coin
// counter up or down to it, and flies coins to the counter for gains that come from somewhere on
// screen. It also pays the coins of a watched rewarded advert.
class CoinManager : public Component, public SingleInstance<CoinManager> {
  public:
    using StatusAction = std::function<void(AdEvent)>;

    Ref<UITextNumber> number;
    Ref<ParticleLockAt> particle;
    Ref<Transform> defaultTarget;

    static UITextNumber* Number();
    static ParticleLockAt* Particle();
    static int32_t totalCoin();
    static void totalCoin(int32_t value);
    static int32_t CoinByAds();

    // Changes the balance by `numb` (negative to spend; callers that spend check first).
    static void Add(int32_t numb, Transform* fromTrans = nullptr, Transform* toTrans = nullptr);
    // A rewarded advert worth CoinByAds coins; `status` hears how it ended.
    static void GetByAds(Transform* transform, const std::string& placement, StatusAction status = {});
    // "<size=N>+</size>" followed by CoinByAds: a small plus before the amount.
    static std::string CoinByAdsFormat(int32_t fontSize);

    void Ins_GetByAds(Transform* transform);
    void Test(int32_t numb);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnDataLoaded(::GameData* data);

    Subscription dataLoaded_, adClosed_;
    // A coin advert is up. An early close answers no callback (a reward may still come), so the
    // close ends the wait too.
    bool adPending_ = false;
};
