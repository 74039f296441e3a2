/*
 * Implements the setters and computed reads of the analytics record. Counters go through
 * SetChanged, which takes any differing value, or SetPositive, which also drops zero and below.
 * The three gift flags live in one text such as "True_False_False", parsed on each read and
 * rebuilt whole on each change. The test group is drawn on the first read that finds none stored.
 */
#include "game/data/UserAnalysic.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Random.h"

namespace {

template <class T> void SetChanged(T& field, T value) {
    if (field != value) field = value;
}

// Zero and negative values are dropped silently, so a field set through here cannot be reset: with
// 5 stored, passing 0 leaves 5.
template <class T> void SetPositive(T& field, T value) {
    if (value > 0 && field != value) field = value;
}

// A NUL counts as blank too. The result is a view into the same characters, so it must not outlive
// them.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Boolean text as the gift state stores it; anything else reads as false.
bool ParseFlag(std::string_view part) {
    return EqualsIgnoreCase(Trim(part), "True");
}

// Splits at '_' into three slots. Missing parts stay false and parts after the third are ignored,
// so "True_false" gives true, false, false.
std::array<bool, 3> ParseGiftState(const std::optional<std::string>& text) {
    std::array<bool, 3> slots{};
    if (!text || text->empty()) return slots;
    std::string_view rest = *text;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        size_t cut = rest.find('_');
        // With no '_' left, cut is npos and substr takes the whole rest, so the last part is
        // parsed before the loop ends.
        slots[slot] = ParseFlag(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return slots;
}

} // namespace

// The -1 given here wins over the header's 0 defaults for the three currentTemp fields.
UserAnalysic::UserAnalysic()
    : isGiftOpened(std::vector<bool>(3, false)), timeOnQuitSpinner(DateTime::MinValue()),
      isGiftOpenedString(""), currentTempSkinIndex(-1), currentTempBooster(-1), currentTempBrick(-1) {}

void UserAnalysic::VersionInstall(int32_t value) {
    SetChanged(versionInstall, value);
}
void UserAnalysic::VersionCurrent(int32_t value) {
    SetChanged(versionCurrent, value);
}
void UserAnalysic::Session(int32_t value) {
    SetPositive(session, value);
}
void UserAnalysic::TotalPlay(int64_t value) {
    SetPositive(totalPlay, value);
}
void UserAnalysic::TotalWin(int32_t value) {
    SetPositive(totalWin, value);
}
void UserAnalysic::WinStreak(int32_t value) {
    SetChanged(winStreak, value);
}
void UserAnalysic::LoseStreak(int32_t value) {
    SetChanged(loseStreak, value);
}
void UserAnalysic::TotalTimePlay(int64_t value) {
    SetPositive(totalTimePlay, value);
}
void UserAnalysic::TotalAdInterstitial(int64_t value) {
    SetPositive(totalAdInterstitial, value);
}
void UserAnalysic::TotalAdRewarded(int64_t value) {
    SetPositive(totalAdRewarded, value);
}
void UserAnalysic::TotalSpinTime(int32_t value) {
    SetChanged(totalSpinTime, value);
}
void UserAnalysic::RemainSpinTime(int32_t value) {
    SetChanged(remainSpinTime, value);
}
void UserAnalysic::CurrentTempSkinIndex(int32_t value) {
    SetChanged(currentTempSkinIndex, value);
}
void UserAnalysic::CurrentTempBooster(int32_t value) {
    SetChanged(currentTempBooster, value);
}
void UserAnalysic::CurrentTempBrick(int32_t value) {
    SetChanged(currentTempBrick, value);
}

void UserAnalysic::TimeOnQuitSpinner(DateTime value) {
    // Compare the raw form too: two moments with the same ticks but another kind differ.
    if (timeOnQuitSpinner.ToRaw() != value.ToRaw()) timeOnQuitSpinner = value;
}

// Not const, since the first read stores its draw; later reads then return the same letter.
std::string UserAnalysic::ABTesting() {
    if (!abTesting || abTesting->empty()) {
        static constexpr const char* groups[] = {"A", "B", "C"};
        abTesting = groups[Random::Range(0, 3)];
    }
    return *abTesting;
}

void UserAnalysic::ABTesting(std::string_view value) {
    if (!value.empty() && (!abTesting || abTesting->empty())) abTesting = std::string(value);
}

// Unlike the test group, a stored source is replaced by a later value that is not empty and
// differs.
void UserAnalysic::Source(std::string_view value) {
    if (!value.empty() && (!source || *source != value)) source = std::string(value);
}

bool UserAnalysic::GetLuckyWheelOpenedGiftState(int index) const {
    return ParseGiftState(isGiftOpenedString)[static_cast<size_t>(std::clamp(index, 0, 2))];
}

// The other two slots are carried over: setting index 1 to true on "True_False_False" gives
// "True_True_False".
void UserAnalysic::SetLuckyWheelOpenedGiftState(int index, bool value) {
    auto slots = ParseGiftState(isGiftOpenedString);
    slots[static_cast<size_t>(std::clamp(index, 0, 2))] = value;
    std::string text;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i) text += '_';
        text += slots[i] ? "True" : "False";
    }
    isGiftOpenedString = std::move(text);
}
