#pragma once

// The assist setting for players who find the default pace too hard: a longer gap between
// meteorites and a second of safety after every hit. It is a settings switch (UIToggle), so it is
// kept in the preferences under the switch's object name; off unless the player turned it on.
namespace AssistSetting {
inline constexpr const char* kPrefKey = "BtnAssist";
inline constexpr float kSpawnIntervalScale = 1.5f;
inline constexpr float kInvulnerableSeconds = 1;

bool IsOn();
} // namespace AssistSetting
