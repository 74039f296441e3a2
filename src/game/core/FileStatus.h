#pragma once

// Outcome of every load or download routine of FileExtend.
enum class FileStatus {
    Fail = -1,
    Download = 0, // reserved; never reported
    Success = 1,
    TimeOut = 2,
    NoInternet = 3, // reserved; never reported
    NotFound = 4,
    Exception = 5,
};
