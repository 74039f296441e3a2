// The message popup and the toast, built by the toast module's own view builders.
#include "content/root/RootScreens.h"
#include "game/ui/toast/ToastViews.h"

namespace RootScreens {

void BuildPopup(GameObject* canvas) {
    ToastViews::BuildPopupMes(canvas);
}

void BuildToast(GameObject* canvas) {
    ToastViews::BuildToast(canvas);
}

} // namespace RootScreens
