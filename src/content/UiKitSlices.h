#pragma once

// The UI kit's 9-slice borders (assets/art/ui), registered with the SliceTable under the sprite
// paths images use ("art/ui/panel_card"). Safe to call more than once.
void RegisterUiKitSlices();
