/*
 * Keeps the room's pictures in step with the decoration catalogues. While enabled, the view holds
 * one subscription per category; a change event reaches that category's handler, which passes the
 * current item to Apply. Apply resolves the file through PicturePath and sets the image. The
 * handlers differ only in their image and in whether the picture is resized: wall and floor keep
 * their layout size, the others do not.
 */
#include "game/economy/UIDecor.h"

#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "game/data/BaseAsset.h"

namespace {
// T is deduced from the handler's first parameter, so the handler's signature alone decides which
// catalogue it listens to.
template <class T, class C> Subscription Subscribe(C* self, void (C::*handler)(T*, const std::vector<T*>&)) {
    return BaseAsset<T>::OnChanged.Subscribe(Delegate<void(T*, const std::vector<T*>&)>(self, handler));
}
} // namespace

std::string UIDecor::PicturePath(const std::string& path) {
    static const std::vector<std::string> kExtensions{".svg", ".png"};
    if (path.empty() || Resources::Resolve(path, kExtensions)) return path;
    const size_t file = path.rfind('/');
    // A path with no folder has nothing to drop, and a slash at 0 would make `file - 1` below wrap
    // around.
    if (file == std::string::npos || file == 0) return path;
    const size_t folder = path.rfind('/', file - 1);
    // For art/room/floors/floor_00, `file` is 15 and `folder` is 8, giving "art/room/" +
    // "floor_00". With a single folder, floors/floor_00 becomes floor_00.
    std::string up = (folder == std::string::npos ? "" : path.substr(0, folder + 1)) + path.substr(file + 1);
    // If neither place has the file, the path comes back as written.
    if (!Resources::Resolve(up, kExtensions)) return path;
    return up;
}

void UIDecor::Show() {
    if (anim) anim->Show();
}

void UIDecor::Hide() {
    if (anim) anim->Hide();
}

void UIDecor::OnEnable() {
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnWallChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnWindowsChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnFloorChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnCeillingChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnCarpetChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnChairChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnTableChanged));
    subscriptions_.push_back(Subscribe(this, &UIDecor::OnLampChanged));
}

// Must empty the list: OnEnable appends, so leftovers would make each handler run twice after the
// next enable.
void UIDecor::OnDisable() {
    subscriptions_.clear();
}

// With no image, item or picture path, the image keeps what it showed before.
void UIDecor::Apply(Image* image, const DecorationItem* item, bool halfNaturalSize) {
    if (!image || !item || !item->main) return;
    image->sprite = PicturePath(*item->main);
    if (!halfNaturalSize) return;
    // Comes after the sprite is set, because the size is taken from that picture. A 400 x 300
    // picture then shows at 200 x 150.
    image->SetNativeSize();
    image->transform().localScale({0.5f, 0.5f, 1});
}

void UIDecor::OnWallChanged(SkinData* c, const std::vector<SkinData*>&) {
    Apply(wallImg.get(), c, false);
}
void UIDecor::OnWindowsChanged(WindowsData* c, const std::vector<WindowsData*>&) {
    Apply(windowsImg.get(), c, true);
}
void UIDecor::OnFloorChanged(FloorData* c, const std::vector<FloorData*>&) {
    Apply(floorImg.get(), c, false);
}
void UIDecor::OnCeillingChanged(CeillingData* c, const std::vector<CeillingData*>&) {
    Apply(ceillingImg.get(), c, true);
}
void UIDecor::OnCarpetChanged(CarpetData* c, const std::vector<CarpetData*>&) {
    Apply(carpetImg.get(), c, true);
}
void UIDecor::OnChairChanged(ChairData* c, const std::vector<ChairData*>&) {
    Apply(chairsImg.get(), c, true);
}
void UIDecor::OnTableChanged(TableData* c, const std::vector<TableData*>&) {
    Apply(tableImg.get(), c, true);
}
void UIDecor::OnLampChanged(LampData* c, const std::vector<LampData*>&) {
    Apply(lampImg.get(), c, true);
}
