/*
 * Keeps the banner's visibility in step with the game state. Three subscriptions, to state
 * changes, ad events and the stored consent answer, all end in Apply, which asks AdsManager to
 * show or hide according to BannerAllowed. They live from OnEnable to OnDisable.
 */
#include "game/ads/AdsBannerFollower.h"

#include "game/ads/AdsManager.h"
#include "game/ads/UIGDPRConsent.h"
#include "game/core/GameStateManager.h"

bool AdsBannerFollower::BannerAllowed(GameState state) {
    return state == GameState::Idle || state == GameState::GameOver || state == GameState::Complete;
}

void AdsBannerFollower::OnEnable() {
    // Enabling only subscribes; the banner is first touched when one of the three events leads to
    // Apply.
    stateChanged_ = GameStateManager::OnStateChanged.Subscribe(
        StateDelegate(this, &AdsBannerFollower::OnGameStateChanged));
    adChanged_ = AdsManager::OnStateChanged.Subscribe(
        {this, [this](AdType type, AdEvent event, const std::string& placement, const std::string& item) {
             OnAdState(type, event, placement, item);
         }});
    consent_ =
        UIGDPRConsent::OnChoiceStored.Subscribe({this, [this] { Apply(GameStateManager::CurrentState()); }});
}

void AdsBannerFollower::OnDisable() {
    stateChanged_.Reset();
    adChanged_.Reset();
    consent_.Reset();
}

void AdsBannerFollower::OnGameStateChanged(GameState current, GameState, const GameStateData&) {
    Apply(current);
}

// Other formats and other banner events are ignored, so a failed banner load changes nothing here.
void AdsBannerFollower::OnAdState(AdType type, AdEvent event, const std::string&, const std::string&) {
    // A banner that has just loaded is displayed at once, wherever the player is.
    if (type == AdType::Banner && event == AdEvent::ShowSuccess) Apply(GameStateManager::CurrentState());
}

void AdsBannerFollower::Apply(GameState state) {
    if (BannerAllowed(state))
        AdsManager::ShowBanner();
    else
        AdsManager::HideBanner();
}
