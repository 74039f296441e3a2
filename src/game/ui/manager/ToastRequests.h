#pragma once
#include <functional>
#include <string>

// How the UI framework's own pieces (UI manager, debug overlay) ask for a toast without
// depending on the toast component: the toast fills these when it becomes the instance and
// empties them when it goes. Unfilled, a request only logs, as a toast call without an
// instance does.
struct ToastRequests {
    static inline std::function<void(const std::string& mes)> showNotice;
    static inline std::function<void(const std::string& mes, float timeAutoHide)> showLoading;

    static void Notice(const std::string& mes);
    static void Loading(const std::string& mes, float timeAutoHide);
};
