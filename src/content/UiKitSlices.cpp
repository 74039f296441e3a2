/*
 * Fills the SliceTable with the border widths of the UI kit's stretchable sprites. A small helper
 * adds the art/ui/ prefix and reorders the borders, and colour variants that share a shape are
 * registered in loops.
 */
#include "content/UiKitSlices.h"

#include <string>

#include "engine/ui/SliceTable.h"

namespace {
// Borders as the kit lists them: left, right, top, bottom.
void Slice(const std::string& name, float left, float right, float top, float bottom) {
    // SliceBorders takes left, top, right, bottom, so the middle two values swap: panel_popup's
    // 56, 56, 184, 70 becomes {56, 184, 56, 70}.
    SliceTable::Register("art/ui/" + name, SliceBorders{left, top, right, bottom});
}
} // namespace

void RegisterUiKitSlices() {
    for (const char* colour : {"green", "blue", "orange", "red", "grey"}) {
        std::string c = colour;
        Slice("button_pill_" + c, 64, 64, 60, 64);
        Slice("button_rect_" + c, 36, 36, 36, 46);
    }
    for (const char* colour : {"green", "yellow", "blue"})
        Slice(std::string("progress_fill_") + colour, 20, 20, 0, 0);
    Slice("panel_card", 56, 56, 56, 66);
    Slice("panel_popup", 56, 56, 184, 70);
    Slice("panel_dark", 44, 44, 60, 44);
    Slice("ribbon_title", 110, 110, 0, 0);
    Slice("toast_bg", 56, 56, 0, 0);
    Slice("progress_frame", 28, 28, 0, 0);
    Slice("slider_track", 20, 20, 0, 0);
    Slice("slider_fill", 20, 20, 0, 0);
    Slice("coinbar_bg", 92, 40, 0, 0);
    Slice("coinbar_bg_plain", 92, 40, 0, 0);
}
