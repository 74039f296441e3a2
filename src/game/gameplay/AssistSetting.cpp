/*
 * Asks the preferences on each call; only a stored 1 means on.
 */
#include "game/gameplay/AssistSetting.h"

#include "engine/platform/PlayerPrefs.h"

bool AssistSetting::IsOn() {
    return PlayerPrefs::GetInt(kPrefKey, 0) == 1;
}
