/*
 * Lists the states an ad request can report and gives each one's name as text, spelt exactly as
 * the enumerator.
 */
#pragma once

// Outcome and progress of one ad request. A caller grants its reward only on ShowSuccess.
enum class AdEvent {
    // The values are written out, so inserting an entry leaves the other numbers alone.
    Load = 0,
    LoadAvaiable = 1,
    LoadNotAvaiable = 2,
    LoadNoInternet = 3,
    Offer = 4,
    Show = 5,
    ShowStart = 6,
    ShowFailed = 7,
    ShowSuccess = 8,
    Click = 9,
    Close = 10,
    Cancel = 11,
    ShowNoInternet = 12,
    ShowNotAvailable = 13,
    ShowNotTime = 14,
    Exception = 15,
};

inline const char* AdEventName(AdEvent e) {
    // There is no default label, so compilers that warn about unhandled enumerators can point to a
    // new value missing here.
    switch (e) {
    case AdEvent::Load:
        return "Load";
    case AdEvent::LoadAvaiable:
        return "LoadAvaiable";
    case AdEvent::LoadNotAvaiable:
        return "LoadNotAvaiable";
    case AdEvent::LoadNoInternet:
        return "LoadNoInternet";
    case AdEvent::Offer:
        return "Offer";
    case AdEvent::Show:
        return "Show";
    case AdEvent::ShowStart:
        return "ShowStart";
    case AdEvent::ShowFailed:
        return "ShowFailed";
    case AdEvent::ShowSuccess:
        return "ShowSuccess";
    case AdEvent::Click:
        return "Click";
    case AdEvent::Close:
        return "Close";
    case AdEvent::Cancel:
        return "Cancel";
    case AdEvent::ShowNoInternet:
        return "ShowNoInternet";
    case AdEvent::ShowNotAvailable:
        return "ShowNotAvailable";
    case AdEvent::ShowNotTime:
        return "ShowNotTime";
    case AdEvent::Exception:
        return "Exception";
    }
    // Reached only by a value cast from a number outside the list, such as 16.
    return "Unknown";
}
