/*
 * Gives the analytics, remote-value and messaging code one shared set of states, and turns each
 * state into fixed text that can be printed.
 */
#pragma once

// Result of every analytics and remote-configuration operation.
enum class FirebaseStatus {
    // Being zero, this is also what a value-initialised status holds.
    UnAvailable = 0,
    Checking = 1,
    Available = 2,
    Initialing = 3,
    Initialized = 4,
    Getting = 5,
    Completed = 6,
    Faulted = 7,
    Canceled = 8,
    TimeOut = 9,
    NoInternet = 10,
    UnkownError = 11,
    Success = 12,
    Fetching = 13,
    Pending = 14,
};

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// switch has no default, which lets compilers warn when a new enumerator lacks a case.
inline const char* FirebaseStatusName(FirebaseStatus s) {
    switch (s) {
    case FirebaseStatus::UnAvailable:
        return "UnAvailable";
    case FirebaseStatus::Checking:
        return "Checking";
    case FirebaseStatus::Available:
        return "Available";
    case FirebaseStatus::Initialing:
        return "Initialing";
    case FirebaseStatus::Initialized:
        return "Initialized";
    case FirebaseStatus::Getting:
        return "Getting";
    case FirebaseStatus::Completed:
        return "Completed";
    case FirebaseStatus::Faulted:
        return "Faulted";
    case FirebaseStatus::Canceled:
        return "Canceled";
    case FirebaseStatus::TimeOut:
        return "TimeOut";
    case FirebaseStatus::NoInternet:
        return "NoInternet";
    case FirebaseStatus::UnkownError:
        return "UnkownError";
    case FirebaseStatus::Success:
        return "Success";
    case FirebaseStatus::Fetching:
        return "Fetching";
    case FirebaseStatus::Pending:
        return "Pending";
    }
    // Reached only by a number with no enumerator, such as 15 cast to the type.
    return "Unknown";
}
