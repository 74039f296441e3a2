#pragma once
#include <string>

// Small text helpers shared by the game screens.
namespace ScreenText {
// The text of a language key, or `english` while no language is loaded or the key is missing, so
// that a screen never shows "..." or a bare key.
std::string Tr(const std::string& key, const std::string& english);

// The parts of a time in seconds: whole minutes, whole seconds of the minute, and hundredths
// (with their fraction).
struct TimeParts {
    float minutes = 0, seconds = 0, miliSeconds = 0;
};
TimeParts SplitTime(float time);
// "{0:00}:{1:00}.{2:00}": minutes, seconds, hundredths (01:15.50 for 75.5 seconds). The time is
// rounded to the hundredth first, so 75.998 reads 01:16.00 and never 01:15.100.
std::string FormatTime(float time);
} // namespace ScreenText
