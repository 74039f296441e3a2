#include "content/idle/IdleContent.h"

#include <algorithm>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Format.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "game/data/DataManager.h"
#include "game/economy/UIDecor.h"
#include "game/screens/CharacterBubbleController.h"

namespace {

// Room art is drawn for a 1080 × 1300 view, positions y down from its top-left (see
// assets/art/room/README.txt). Furniture files are drawn at twice the size they show at.
constexpr Vector2 kRoomSize{1080, 1300};
constexpr float kRoomScale = 0.92f;
// Centre of the room on the 1080 × 1920 canvas: between the title and the menu buttons.
constexpr Vector2 kRoomCentre{0, 62};
// The part of the 1080 × 1920 menu sky shown (its units, y down): the bunting's string starts
// 140 down and its lowest flag ends 264 down.
constexpr Rect kBackdropCrop{0, 190, 1080, 1730};

// A picture in room space: `pivot` (0..1, y up) of a `size` box at `at` (room pixels, y down).
Image* RoomPicture(GameObject* room, const std::string& name, const std::string& sprite, Vector2 pivot,
                   Vector2 at, Vector2 size, float scale) {
    GameObject* obj = GameObject::CreateUI(name, room);
    RectTransform* rt = obj->rectTransform();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = pivot;
    rt->sizeDelta(size);
    rt->anchoredPosition({at.x, -at.y});
    obj->transform().localScale({scale, scale, 1});
    auto* image = obj->AddComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

// The picture of the item in use. A catalogue path that names no file falls back to the room
// art's own naming, "art/room/<category>_NN" with the item's index; no catalogue: item 0.
template <class Asset>
std::string CurrentPicture(const std::shared_ptr<Asset>& asset, const std::string& category) {
    const auto* item = asset ? asset->Current() : nullptr;
    if (item && item->main && !item->main->empty()) {
        std::string path = UIDecor::PicturePath(*item->main);
        if (Resources::Resolve(path, {".svg", ".png"})) return path;
    }
    const int index = item ? std::clamp(item->index, 0, 99) : 0;
    return Format("art/room/{0}_{1:00}", category, index);
}

void BuildRoom(GameObject* canvas) {
    GameObject* room = GameObject::CreateUI("Room", canvas);
    room->rectTransform()->Place({0.5f, 0.5f}, kRoomSize, kRoomCentre);
    room->transform().localScale({kRoomScale, kRoomScale, 1});
    DataManager* data = DataManager::instance.get();
    auto* decor = room->AddComponent<UIDecor>();

    auto pic = [](auto asset, const char* category) { return CurrentPicture(asset, category); };
    decor->wallImg = RoomPicture(room, "Wall", pic(data ? data->skinsAsset : nullptr, "wall"), {0, 1}, {0, 0},
                                 {1080, 1300}, 1);
    decor->windowsImg = RoomPicture(room, "Window", pic(data ? data->windowsAsset : nullptr, "window"),
                                    {0.5f, 0.5f}, {540, 440}, {760, 760}, 0.5f);
    decor->ceillingImg = RoomPicture(room, "Ceiling", pic(data ? data->ceillingAsset : nullptr, "ceiling"),
                                     {0, 1}, {0, 0}, {2160, 300}, 0.5f);
    decor->floorImg = RoomPicture(room, "Floor", pic(data ? data->floorsAsset : nullptr, "floor"), {0, 1},
                                  {0, 900}, {1080, 400}, 1);
    decor->carpetImg = RoomPicture(room, "Carpet", pic(data ? data->carpetsAsset : nullptr, "carpet"),
                                   {0.5f, 0.5f}, {540, 1140}, {1500, 320}, 0.5f);
    decor->lampImg = RoomPicture(room, "Lamp", pic(data ? data->lampsAsset : nullptr, "lamp"), {0.5f, 0},
                                 {930, 1110}, {360, 1000}, 0.5f);
    decor->tableImg = RoomPicture(room, "Table", pic(data ? data->tablesAsset : nullptr, "table"), {0.5f, 0},
                                  {600, 1150}, {640, 480}, 0.5f);
    decor->chairsImg = RoomPicture(room, "Chair", pic(data ? data->chairsAsset : nullptr, "chair"), {0.5f, 0},
                                   {250, 1180}, {440, 640}, 0.5f);

    // The dreamers rest on the carpet in front of the table; their sprite's resting point is
    // 10 px above its bottom edge.
    const Vector2 sleeperPivot{0.5f, 10.0f / 370};
    RoomPicture(room, "Tovik", "art/character/b0_sleeping", sleeperPivot, {426, 1222}, {320, 370}, 0.6f);
    RoomPicture(room, "Dorna", "art/character/b3_sleeping", sleeperPivot, {796, 1232}, {320, 370}, 0.6f);

    // The controller takes its bubbles when it becomes active: wire it first.
    GameObject* dreams = GameObject::CreateUI("Dreams", room);
    dreams->SetActive(false);
    auto* bubbles = dreams->AddComponent<CharacterBubbleController>();
    auto zz = [&](const char* name, Vector2 tail) {
        // The tail (28, 162 of 200 × 180) points at the sleeper's head.
        Image* image = RoomPicture(room, name, "art/character/zz_bubble", {28.0f / 200, 18.0f / 180}, tail,
                                   {200, 180}, 0.6f);
        Ref<Transform> t(&image->transform());
        Tween::To([t] { return t ? t->localPosition().y : 0.0f; },
                  [t](float y) {
                      if (!t) return;
                      Vector3 p = t->localPosition();
                      t->localPosition({p.x, y, p.z});
                  },
                  image->transform().localPosition().y + 14, 1.6f)
            ->SetEase(Ease::InOutSine)
            ->SetLoops(-1, LoopType::Yoyo)
            ->SetTarget(static_cast<const Object*>(&image->transform()));
        return image;
    };
    bubbles->tovikSleepObj = &zz("TovikZz", {452, 1050})->gameObject();
    bubbles->dornaSleepObj = &zz("DornaZz", {822, 1060})->gameObject();

    auto dream = [&](const char* name, Vector2 tail, Ref<Image>& bubble, Ref<Image>& picture) {
        // Tail at (24, 164) of 220 × 180; the dream goes at (140, 84), about 110 × 80.
        Image* image = RoomPicture(room, name, "art/character/dream_bubble", {24.0f / 220, 16.0f / 180}, tail,
                                   {220, 180}, 1);
        GameObject* inside = GameObject::CreateUI("Dream", &image->gameObject());
        RectTransform* rt = inside->rectTransform();
        rt->anchorMin = rt->anchorMax = {140.0f / 220, 1 - 84.0f / 180};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta({100, 84});
        auto* pictureImage = inside->AddComponent<Image>();
        pictureImage->sprite = "art/ui/icon_star";
        pictureImage->preserveAspect = true;
        pictureImage->raycastTarget = false;
        bubble = image;
        picture = pictureImage;
    };
    dream("TovikDream", {470, 1010}, bubbles->tovikBubbleObj, bubbles->tovikBubbleObjDisplay);
    dream("DornaDream", {830, 1020}, bubbles->dornaBubbleObj, bubbles->dornaBubbleObjDisplay);
    bubbles->dreamPictures = {"art/ui/icon_star",        "art/ui/icon_coin",   "art/ui/icon_heart_full",
                              "art/ui/icon_gift_closed", "art/ui/icon_trophy", "art/battle/meteor_rocky",
                              "art/battle/heart_pickup"};
    dreams->SetActive(true);

    // A cream frame over the room's edges, as a picture frame on the menu's sky.
    GameObject* frame = GameObject::CreateUI("Frame", room);
    frame->rectTransform()->StretchToParent(-34, -34, -34, -34);
    auto* border = frame->AddComponent<Image>();
    border->sprite = "art/ui/panel_card";
    border->type = Image::Type::Sliced;
    border->border = SliceBorders{56, 56, 56, 66};
    border->fillCenter = false;
    border->raycastTarget = false;
}

void BuildIdle() {
    GameObject* canvas = GameObject::CreateUI("IdleCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 0;
    canvas->AddComponent<CanvasScaler>();

    // The sky without its top strip, so the bunting hangs just under the top edge, above the
    // menu's title, in every window shape (a wider view pushes it higher, a taller one grows it
    // only a little).
    GameObject* backdrop = GameObject::CreateUI("Backdrop", canvas);
    backdrop->rectTransform()->Place({0.5f, 0.5f}, kBackdropCrop.size());
    auto* fitter = backdrop->AddComponent<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    fitter->aspectRatio = kBackdropCrop.width / kBackdropCrop.height;
    auto* image = backdrop->AddComponent<Image>();
    image->sprite = "art/ui/menu_bg";
    image->spriteRect = kBackdropCrop;
    image->raycastTarget = false;

    BuildRoom(canvas);
}

} // namespace

void RegisterIdleContent() {
    SceneManager::RegisterBuilder("2_Idle", [](Scene&) { BuildIdle(); });
}
