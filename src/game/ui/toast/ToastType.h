#pragma once

// The four kinds of toast. A Loading toast also blocks input while it is up.
enum class ToastType { Loading = 0, Notification = 1, Error = 2, Unlock = 3 };

inline const char* ToastTypeName(ToastType type) {
    switch (type) {
    case ToastType::Loading:
        return "Loading";
    case ToastType::Notification:
        return "Notification";
    case ToastType::Error:
        return "Error";
    case ToastType::Unlock:
        return "Unlock";
    }
    return "Unknown";
}
