#pragma once
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/data/CarpetData.h"
#include "game/data/CeillingData.h"
#include "game/data/ChairData.h"
#include "game/data/FloorData.h"
#include "game/data/LampData.h"
#include "game/data/SkinData.h"
#include "game/data/TableData.h"
#include "game/data/WindowsData.h"
#include "game/ui/anim/UIAnimation.h"

class Image;

// The room view: one picture per decoration category, always the item in use. It follows the
// catalogues' change events while it is active.
class UIDecor : public Component {
  public:
    Ref<UIAnimation> anim;
    Ref<Image> wallImg, windowsImg, floorImg, ceillingImg, carpetImg, chairsImg, tableImg, lampImg;

    void Show();
    void Hide();

    // The file an item picture path names. A path whose last folder does not exist falls back to
    // the same file name one folder up (art/room/floors/floor_00 -> art/room/floor_00), so a
    // catalogue written for a deeper layout still finds the art.
    static std::string PicturePath(const std::string& path);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnWallChanged(SkinData* current, const std::vector<SkinData*>& list);
    void OnWindowsChanged(WindowsData* current, const std::vector<WindowsData*>& list);
    void OnFloorChanged(FloorData* current, const std::vector<FloorData*>& list);
    void OnCeillingChanged(CeillingData* current, const std::vector<CeillingData*>& list);
    void OnCarpetChanged(CarpetData* current, const std::vector<CarpetData*>& list);
    void OnChairChanged(ChairData* current, const std::vector<ChairData*>& list);
    void OnTableChanged(TableData* current, const std::vector<TableData*>& list);
    void OnLampChanged(LampData* current, const std::vector<LampData*>& list);
    // The item's picture; furniture also takes half its picture's own size.
    static void Apply(Image* image, const DecorationItem* item, bool halfNaturalSize);

    std::vector<Subscription> subscriptions_;
};
