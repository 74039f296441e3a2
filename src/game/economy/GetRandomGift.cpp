/*
 * Offers a random amount of coins in return for a rewarded advert. The request starts from the
 * button method or from an event heard while the component is enabled. On success an amount is
 * drawn and posted as an offer for the reward popup; nothing is added to the balance here.
 */
#include "game/economy/GetRandomGift.h"

#include <random>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "game/core/EventDispatcher.h"
#include "game/economy/RewardPopUp.h"

int32_t GetRandomGift::DrawAmount() {
    // A seeded run must repeat itself, as the wheel's draws do.
    if (const Engine* engine = Engine::Current(); engine && engine->options().hasSeed)
        return 50 * Random::Range(1, 10);
    static std::mt19937 rng{std::random_device{}()};
    // Both ends are included, so the smallest gift is 50 x 1 = 50 and the largest 50 x 9 = 450.
    return 50 * std::uniform_int_distribution<int32_t>(1, 9)(rng);
}

void GetRandomGift::OnEnable() {
    if (auto* bus = EventDispatcher::Instance())
        getRandomGift_ = bus->Subscribe<EventID::OnGetRandomGift>(this, &GetRandomGift::Ins_BtnRandomGift);
}

void GetRandomGift::OnDisable() {
    getRandomGift_.Reset();
}

void GetRandomGift::Ins_BtnRandomGift() {
    // Copied so that the callback does not depend on this component when the advert ends.
    const std::string icon = coinIcons;
    RewardPopUp::RequestVideoReward(
        [icon](AdEvent event, AdType) {
            if (event != AdEvent::ShowSuccess) {
                AdsManager::ShowNotice(event);
                return;
            }
            RewardOffer offer;
            offer.randomGift = RandomGift{LuckyRewardsTypes::Coins, DrawAmount(), icon};
            if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnShowRewardPopup>(offer);
        },
        "free_gift", "default");
}
