/*
 * Passes toast requests on to the installed callbacks, or logs a warning when the callback for
 * that kind is unset.
 */
#include "game/ui/manager/ToastRequests.h"

#include "engine/core/Log.h"

void ToastRequests::Notice(const std::string& mes) {
    if (showNotice)
        showNotice(mes);
    else
        Log::Warning("[UIToast]  instance NULL");
}

void ToastRequests::Loading(const std::string& mes, float timeAutoHide) {
    if (showLoading)
        showLoading(mes, timeAutoHide);
    else
        Log::Warning("[UIToast]  instance NULL");
}
