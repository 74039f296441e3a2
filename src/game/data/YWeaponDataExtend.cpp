/*
 * Turns one sheet row into a weapon. The row's enumerations and flags arrive as text, so small
 * helpers parse them against name tables or compare them with one accepted word, while numbers are
 * copied or narrowed to float. A cell that cannot be parsed falls back to a default instead of
 * stopping the import.
 */
#include "game/data/YWeaponDataExtend.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

namespace {

// Returns a narrower view of the same characters without copying, so the result lives as long as
// the caller's text. Text made of blanks ends up empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Accepts "true" in any letter case with blanks around it, so " TRUE " is true while "1" and "yes"
// are false.
bool Flag(std::string_view text) {
    text = Trim(text);
    if (text.size() != 4) return false;
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true";
}

// By name (case-sensitive) or by number; anything else is logged and gives the default.
template <class E, size_t N>
E ToEnum(const std::string& value, E defaultValue, const char* enumName,
         const std::array<std::pair<const char*, E>, N>& names) {
    // An empty cell means the default and is not logged.
    if (value.empty()) return defaultValue;
    for (const auto& [name, e] : names)
        if (value == name) return e;
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must use up the whole text: "32" gives Single, but "32x" and " 32" are logged. It
    // is not compared with the table, so a number without a name is passed through as it is.
    if (ec == std::errc() && end == value.data() + value.size()) return static_cast<E>(number);
    Log::Error("Cannot Parse '" + value + "' to enum '" + enumName + "'");
    return defaultValue;
}

// A new gun type needs a row here to be accepted by name. The array size has to be raised with it.
constexpr std::array<std::pair<const char*, WhatIsThisGun>, 7> GunNames{{
    {"Horizontal", WhatIsThisGun::Horizontal},
    {"HorizontalAxis", WhatIsThisGun::HorizontalAxis},
    {"Vertical", WhatIsThisGun::Vertical},
    {"VerticalAxis", WhatIsThisGun::VerticalAxis},
    {"Circle", WhatIsThisGun::Circle},
    {"Single", WhatIsThisGun::Single},
    {"Spread", WhatIsThisGun::Spread},
}};

constexpr std::array<std::pair<const char*, TargetingType>, 6> TargetingNames{{
    {"None", TargetingType::None},
    {"Closest", TargetingType::Closest},
    {"Furthest", TargetingType::Furthest},
    {"LeastHealth", TargetingType::LeastHealth},
    {"MostHealth", TargetingType::MostHealth},
    {"Random", TargetingType::Random},
}};

} // namespace

YWeaponData YWeaponDataExtend::Convert(const GGSWeaponRawData& raw) {
    YWeaponData w;
    w.gunType = ToEnum(raw.guntype, WhatIsThisGun::Single, "WhatIsThisGun", GunNames);
    w.targetingType = ToEnum(raw.targetingtype, TargetingType::None, "TargetingType", TargetingNames);
    w.filter = raw.filter;
    w.attackCycle = static_cast<float>(raw.attackcycle);
    w.attackSpeed = static_cast<float>(raw.attackspeed);
    w.damage = static_cast<float>(raw.damage);
    w.numberOfShot = raw.numberofshot;
    w.bulletPerShot = raw.bulletpershot;
    w.onAxis = Flag(raw.onaxis);
    w.straightLine = Flag(raw.straightline);
    w.variesBulletSpeed = Flag(raw.variesbulletspeed);
    w.CanTrackTarget = Flag(raw.cantracktarget);
    w.shotOffsetValue = static_cast<float>(raw.shotoffsetvalue);
    w.speedOffsetValue = static_cast<float>(raw.speedoffsetvalue);
    w.spreadAngle = static_cast<float>(raw.spreadangle);
    w.range = static_cast<float>(raw.range);
    w.hitTime = raw.hittime;
    w.explosionRadius = static_cast<float>(raw.explosionradius);
    w.knockBackForce = static_cast<float>(raw.knockbackforce);
    w.critChance = static_cast<float>(raw.critchance);
    w.critDamage = static_cast<float>(raw.critdamage);
    return w;
}
