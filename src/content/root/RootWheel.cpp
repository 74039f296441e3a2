// The lucky wheel: a lit rim on a stand with eight tinted slots, the pointer at the top, the
// free-spin timer, the bar of spins with its three gift boxes, and the spin buttons; the reward
// popup that pays wheel rewards, gift boxes and random gifts.
#include "content/root/RootWheel.h"

#include <memory>
#include <string>

#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/GetRandomGift.h"
#include "game/economy/GiftBox.h"
#include "game/economy/LuckySpin.h"
#include "game/economy/LuckySpinAsset.h"
#include "game/economy/RewardPopUp.h"

using namespace UiKit;

namespace {

constexpr float kWheel = 820; // the rim's size; the slots fill its inner ring
// Slot distances are written for a wheel 1000 wide and scaled to kWheel: at 820 the factor is
// 0.82, so the 360 by 450 wedge becomes 295.2 by 369.
constexpr float kSlotScale = kWheel / 1000.0f;
constexpr float kBarWidth = 760;

// Adds the action to a kit button's onClick beside the click sound that UiKit's MakeButton has
// already put there.
void OnClick(Button* button, std::function<void()> action) {
    button->onClick.Add({button, std::move(action)});
}

// One slot: a 45-degree wedge from the hub, turned so that slot 0 starts under the pointer.
const PrefabPtr& SlotTemplate() {
    // The prefab is made on the first call and the same one is returned afterwards, so its builder
    // must not capture anything that belongs to one screen.
    static const PrefabPtr prefab = std::make_shared<Prefab>(
        "WheelSlot",
        [](GameObject& root) {
            root.rectTransform()->Place(Center, {0, 0});
            auto* slot = root.AddComponent<SpinContent>();
            // The slot sits at 22 - 45 i under a wheel turned 180: this turn puts slot 0's middle
            // at the top.
            GameObject* art = Box(&root, "Art", Center, {0, 0});
            // The turns add up: slot 0 at 22, the wheel at 180 and this 158 make 360, a full turn,
            // so its wedge points straight up. Slot 1 at -23 comes to 315, one 45-degree step on.
            // Changing one of the three angles alone moves the slots off the pointer.
            art->transform().localEulerAngles({0, 0, 158});
            // Art has no size, so its anchors all fall on the hub. The wedge stands on that point
            // by its bottom edge, and the offsets further down are distances outward along the
            // wedge: the icon at 246, the amount at 155.8, the reward text at 98.4.
            Image* wedge = Sprite(art, "Wedge", "art/wheel/wheel_slot_bg", Bottom,
                                  {360 * kSlotScale, 450 * kSlotScale}, {0, 0});
            wedge->rectTransform()->Place({0.5f, 0}, {360 * kSlotScale, 450 * kSlotScale}, {0, 0});
            wedge->raycastTarget = false;
            slot->image = wedge;
            Image* icon = Sprite(art, "Icon", "art/wheel/wheel_reward_coins_small", Center, {130, 130},
                                 {0, 300 * kSlotScale});
            icon->preserveAspect = true;
            icon->raycastTarget = false;
            slot->rewardIconImg = icon;
            LabelStyle amount;
            amount.size = 44;
            slot->amountTxt = Label(art, "Amount", "", Center, {160, 56}, {0, 190 * kSlotScale}, amount);
            slot->rewardTxt = Label(art, "RewardText", "", Center, {160, 50}, {0, 120 * kSlotScale}, amount);
        },
        true);
    return prefab;
}

// One gift box over the bar, with the spins it needs under it.
const PrefabPtr& GiftBoxTemplate() {
    static const PrefabPtr prefab = std::make_shared<Prefab>(
        "WheelGiftBox",
        [](GameObject& root) {
            root.rectTransform()->Place({0, 0.5f}, {128, 128}, {0, 96});
            // With a centred pivot, the x position on the bar marks the middle of the box and not
            // its left edge.
            root.rectTransform()->pivot = {0.5f, 0.5f};
            auto* box = root.AddComponent<GiftBoxContent>();
            Image* icon = AddImage(&root, "art/wheel/wheel_giftbox_locked");
            icon->preserveAspect = true;
            box->iconImg = icon;
            auto* button = root.AddComponent<Button>();
            button->targetGraphic = icon;
            // The click handler holds a Ref and tests it before the call, so a click that comes
            // after the component is gone does nothing.
            Ref<GiftBoxContent> ref(box);
            button->onClick.Add({box, [ref] {
                                     if (ref) ref->Ins_Onclick();
                                 }});
            LabelStyle spins;
            spins.size = 40;
            // The box is 128 high and centred 96 above the bar's middle, so its bottom is at 32.
            // The label's bottom lies 104 lower, at -72, and its top at -22, just on the lower
            // edge of the 44-high bar.
            box->totalSpinRequiredTxt = Label(&root, "Spins", "0", Bottom, {120, 50}, {0, -104}, spins);
        },
        true);
    return prefab;
}

void BuildWheel(GameObject* root, LuckySpin* spin) {
    GameObject* wheel = Box(root, "Wheel", Center, {kWheel, kWheel}, {0, 290});
    Sprite(wheel, "Stand", "art/wheel/wheel_stand", Bottom, {450, 240}, {0, -150})->raycastTarget = false;
    // Siblings go in from back to front: stand, face, slots, rim, cap, pointer. The slots must
    // stay between the face and the rim, so that the rim frames their outer ends and the cap hides
    // the hub.
    Image* face = Sprite(wheel, "Face", "art/wheel/wheel_face", Center, {kWheel * 0.9f, kWheel * 0.9f});
    face->raycastTarget = false;
    GameObject* slots = Box(wheel, "Slots", Center, {0, 0});
    // The container is left empty here; LuckySpin gets it together with the slot template.
    spin->contentContainer = &slots->transform();
    Image* rimA = Sprite(wheel, "Rim", "art/wheel/wheel_frame_lights_a", Center, {kWheel, kWheel});
    rimA->raycastTarget = false;
    // The bulbs chase: the rim swaps its two lit patterns.
    Ref<Image> rim(rimA);
    // The flag lives on the heap so that it keeps its value from one tick to the next, whichever
    // copy of the callback runs. It starts true to match the first pattern above; the first tick,
    // after 0.3 seconds, turns it false and shows the second, so a full cycle takes 0.6 seconds.
    auto lit = std::make_shared<bool>(true);
    Tween::DelayedCall(0.3f,
                       [rim, lit] {
                           if (!rim) return;
                           *lit = !*lit;
                           rim->sprite =
                               *lit ? "art/wheel/wheel_frame_lights_a" : "art/wheel/wheel_frame_lights_b";
                       })
        ->SetLoops(-1)
        ->SetTarget(&rimA->gameObject());
    Sprite(wheel, "Cap", "art/wheel/wheel_center_cap", Center, {180, 180})->raycastTarget = false;
    // The pointer hangs from its top edge, 46 above the wheel's box, and being 160 tall it reaches
    // 114 down into it.
    Sprite(wheel, "Pointer", "art/wheel/wheel_pointer", Top, {128, 160}, {0, 46})->raycastTarget = false;
}

void BuildTimer(GameObject* root, LuckySpin* spin) {
    Image* plate =
        Sprite(root, "TimerPlate", "panel_dark", Center, {460, 96}, {0, -340}, Image::Type::Sliced);
    plate->raycastTarget = false;
    LabelStyle style;
    style.size = 46;
    // The text is shifted 20 to the right to leave room for the clock: it spans -180 to 220 on a
    // plate that spans -230 to 230, and the clock takes -190 to -130.
    spin->timerTxt = Label(&plate->gameObject(), "Timer", "Spin Now", Center, {400, 80}, {20, 0}, style);
    // The clock is the timer's first child: shown while counting down.
    Image* clock = Sprite(&spin->timerTxt->gameObject(), "Clock", "icon_clock", Left, {60, 60}, {-10, 0});
    clock->preserveAspect = true;
    clock->raycastTarget = false;
    // Hidden at first to agree with the initial "Spin Now" text, which is no countdown.
    clock->gameObject().SetActive(false);
}

void BuildBar(GameObject* root, LuckySpin* spin) {
    LabelStyle caption;
    caption.size = 40;
    Localized(root, "BarCaption", "ui_spin_giftProgress", "Spin to open the gift boxes!", Center, {860, 60},
              {0, -430}, caption);
    GameObject* bar = Box(root, "GiftBar", Center, {kBarWidth, 44}, {0, -600});
    // The frame is 16 larger than the fill both ways, 776 by 60 around 760 by 44, which leaves a
    // border of 8 on each side.
    Sprite(bar, "Frame", "progress_frame", Center, {kBarWidth + 16, 60}, {}, Image::Type::Sliced)
        ->raycastTarget = false;
    Image* fill =
        Sprite(bar, "Fill", "progress_fill_yellow", Center, {kBarWidth, 44}, {}, Image::Type::Filled);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    spin->giftBoxProgressImg = fill;
    // The bar itself is the container, so the gift boxes, anchored at its left middle, measure x
    // from the same end as the marker and the fill.
    spin->giftBoxContainer = bar->rectTransform();
    Image* marker = Sprite(bar, "Marker", "art/wheel/wheel_progress_marker", Left, {48, 63}, {0, 8});
    // The pivot at the bottom centre makes the marker's foot the point that shows the progress; at
    // x 0 it stands on the bar's left end.
    marker->rectTransform()->pivot = {0.5f, 0};
    marker->raycastTarget = false;
    spin->currentProgressImg = marker->rectTransform();
}

UIAnimation* BuildRewardPopup(GameObject* canvas) {
    GameObject* root = Fill(canvas, "RewardPopUp");
    UIAnimation* anim = Animate(root);
    auto* popup = root->AddComponent<RewardPopUp>();
    popup->anim = anim;
    Dim(root, 0.7f);
    GameObject* card = Card(root, "Card", {820, 860}, {0, -20}, "ui_reward_title", "You got a reward!");
    Sprite(card, "Glow", "icon_star", Center, {420, 420}, {0, 150})->color = Colors::Gold.WithAlpha(0.35f);
    Image* reward =
        Sprite(card, "Reward", "art/wheel/wheel_reward_coins_small", Center, {300, 300}, {0, 150});
    reward->preserveAspect = true;
    reward->raycastTarget = false;
    popup->rewardImg = reward;
    GameObject* amount = Box(card, "Amount", Center, {520, 100}, {0, -60});
    Sprite(amount, "Coin", "icon_coin", Left, {84, 84}, {100, 0})->preserveAspect = true;
    LabelStyle value;
    value.size = 80;
    value.color = Colors::Gold;
    popup->rewardTxtValue = Label(amount, "Value", "0", Center, {320, 100}, {40, 0}, value);

    GameObject* free = Box(card, "FreeClaim", Center, {760, 170}, {0, -250});
    popup->freeClaimGroup = free;
    Button* claim = Pill(free, "ClaimButton", "green", Left, {350, 150}, {10, 0}, "ui_common_claim", "Claim",
                         "icon_check", 58);
    popup->claimRewardBtn = claim;
    Button* x3 = Pill(free, "X3Button", "orange", Right, {350, 150}, {-10, 0}, "ui_reward_x3", "x3",
                      "icon_ad_video", 64);
    popup->x2RewardBtn = x3;

    // This group takes the same place and size as FreeClaim, so the two are alternatives and must
    // not be shown together. The popup keeps both pointers to switch between them.
    GameObject* video = Box(card, "WatchToClaim", Center, {760, 170}, {0, -250});
    popup->watchVideoToClaimGroup = video;
    Button* watch = Pill(video, "WatchButton", "orange", Left, {420, 150}, {0, 0}, "ui_reward_watchToClaim",
                         "Watch a video to claim", "icon_ad_video", 40);
    Button* noThanks = Pill(video, "NoThanksButton", "grey", Right, {320, 150}, {0, 0}, "ui_common_noThanks",
                            "No, thanks", "", 44);
    popup->claimByWatchingVideoButton = watch;
    popup->noThanksButton = noThanks;
    // The popup starts in its free-claim form.
    video->SetActive(false);

    Ref<RewardPopUp> p(popup);
    OnClick(claim, [p] {
        if (p) p->Ins_BtnClaimClick();
    });
    OnClick(x3, [p] {
        if (p) p->Ins_BtnX2Click();
    });
    OnClick(watch, [p] {
        if (p) p->Ins_ClaimByWatchingVideo();
    });
    OnClick(noThanks, [p] {
        if (p) p->Ins_NoThanks();
    });
    // Back takes the plain claim: leaving never loses the reward.
    Focus(root, {claim, noThanks}, claim);
    return anim;
}

} // namespace

namespace RootScreens {

UIAnimation* BuildLuckyWheel(GameObject* canvas) {
    GameObject* root = Fill(canvas, "LuckyWheel");
    UIAnimation* anim = Animate(root);
    // The background takes touches, so a tap between the buttons does not reach a screen
    // underneath.
    Image* bg = AddImage(root, "menu_bg");
    bg->raycastTarget = true;
    Dim(root, 0.35f);
    // LuckySpin is added first because the builders below store the parts they make in its fields:
    // the slot container, the timer text, and the bar with its fill and marker. A part left out
    // here would leave its field unset.
    auto* spin = root->AddComponent<LuckySpin>();
    spin->anim = anim;
    spin->spinAsset = LuckySpinAsset::Load();
    spin->contentTemplate = SlotTemplate();
    spin->giftBoxTemplate = GiftBoxTemplate();

    LabelStyle title;
    title.size = 84;
    title.color = Colors::Gold;
    Localized(root, "Title", "ui_spin_title", "Lucky Spin", Top, {560, 110}, {0, -70}, title);
    BuildWheel(root, spin);
    BuildTimer(root, spin);
    BuildBar(root, spin);

    // The two 420-wide buttons sit 225 to either side of the middle, which leaves a gap of 30.
    Button* free = Pill(root, "FreeSpinButton", "green", Center, {420, 160}, {-225, -760}, "ui_spin_spin",
                        "Spin", "icon_play", 60);
    Button* byAd = Pill(root, "AdSpinButton", "orange", Center, {420, 160}, {225, -760}, "ui_common_watchAd",
                        "Watch ad", "icon_ad_video", 40);
    Button* back = Round(root, "BackButton", "blue", TopRight, 130, {-36, -36}, "icon_back");
    Ref<LuckySpin> s(spin);
    OnClick(free, [s] {
        if (s) s->Ins_BtnSpinClick();
    });
    OnClick(byAd, [s] {
        if (s) s->Ins_BtnAdsSpinClick();
    });
    OnClick(back, [s] {
        if (s) s->Hide();
    });
    // Back first, as on the shop: Return never spends the free spin by accident.
    Focus(root, {back}, back);

    // Created after the wheel's root, so that it lies over the wheel. The returned animation can
    // be dropped because the popup keeps it in its anim field.
    BuildRewardPopup(canvas);
    // The random gift hangs on the canvas and not on the wheel's root, so hiding the wheel does
    // not deactivate it.
    GameObject* gift = GameObject::CreateUI("RandomGift", canvas);
    gift->AddComponent<GetRandomGift>();
    return anim;
}

} // namespace RootScreens
