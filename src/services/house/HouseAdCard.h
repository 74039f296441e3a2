#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "services/house/HouseAdStyle.h"

class Button;
class GameObject;
class Image;
class Text;

namespace HouseAd {

// One of the game's own promotions, with its texts.
struct Promo {
    std::string name; // the ad's instance name: "room", "wheel", "skins"
    std::string titleKey, title;
    std::string lineKey, line;
};
const std::vector<Promo>& Promos();

// The canvas order of the house ads: above every screen of the game.
inline constexpr int kCardSortingOrder = 32000;
inline constexpr int kBannerSortingOrder = 31000;

// A full-screen card on its own top-most canvas. It takes every pointer (a blocker under it),
// and the keyboard through a focus scope; torn down with the view.
class CardView {
  public:
    struct Actions {
        std::function<void()> close, learnMore, keepWatching, giveUp;
    };
    CardView(const Promo& promo, bool rewarded, const HouseAdStyle::TextLookup& text, Actions actions);
    ~CardView();
    CardView(const CardView&) = delete;
    CardView& operator=(const CardView&) = delete;

    void ShowClose(bool on);
    bool closeShown() const { return closeShown_; }
    // Rewarded: the countdown line and bar.
    void SetCountdown(double secondsLeft, double total);
    void ShowRewardEarned();
    void ShowQuestion(bool on);
    bool questionShown() const { return questionShown_; }

  private:
    void BuildHero(GameObject* frame, const Promo& promo);
    void UpdateFocus();
    std::string T(const std::string& key, const std::string& english) const;

    HouseAdStyle::TextLookup text_;
    Ref<GameObject> root_, question_;
    Ref<Button> close_, learnMore_, keep_, giveUp_;
    Ref<Text> status_;
    Ref<Image> bar_;
    int shownSeconds_ = -1;
    bool closeShown_ = false, questionShown_ = false;
};

// A standard banner strip (68/1280 of the screen's height) at the top or the bottom.
class BannerView {
  public:
    BannerView(const Promo& promo, bool top, const HouseAdStyle::TextLookup& text,
               std::function<void()> click);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    void SetVisible(bool on);

  private:
    Ref<GameObject> root_;
};

// The banner's share of the screen's height.
inline constexpr float kBannerHeightFraction = 68.0f / 1280.0f;

} // namespace HouseAd
