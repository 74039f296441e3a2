/*
 * Corrects negative settings when they are read and converts the base settings to and from JSON.
 * The setters store values unchecked, so a negative one stays in the field until its getter
 * replaces it, and ToJson writes it as it is before then.
 */
#include "game/data/GameConfigBase.h"

#include "engine/json/Json.h"

int32_t GameConfigBase::adShowFromLevel() {
    if (_adShowFromLevel < 0) _adShowFromLevel = 0;
    return _adShowFromLevel;
}

// Zero is kept and differs from a negative number: 0 stays 0, while -1 becomes 5.
int32_t GameConfigBase::reviceCountDown() {
    if (_reviceCountDown < 0) _reviceCountDown = 5;
    return _reviceCountDown;
}

// The fallback is 0, not the initial 3, so a negative limit does not bring back the default.
int32_t GameConfigBase::reviceCountMax() {
    if (_reviceCountMax < 0) _reviceCountMax = 0;
    return _reviceCountMax;
}

int32_t GameConfigBase::reviceNoThankCountDown() {
    if (_reviceNoThankCountDown < 0) _reviceNoThankCountDown = 2;
    return _reviceNoThankCountDown;
}

nlohmann::json GameConfigBase::ToJson() const {
    // Derived classes add their own keys to this object, so the names here must stay distinct from
    // theirs.
    return {
        {"suggestUpdateVersion", suggestUpdateVersion},
        {"_timePlayToShowAd", _timePlayToShowAd},
        {"_timePlayToShowAdReduce", _timePlayToShowAdReduce},
        {"_timeToWaitOpenAd", _timeToWaitOpenAd},
        {"_timePlayToShowOpenAd", _timePlayToShowOpenAd},
        {"_adShowFromLevel", _adShowFromLevel},
        {"_adInterOnComplete", _adInterOnComplete},
        {"_reviceCountDown", _reviceCountDown},
        {"_reviceCountMax", _reviceCountMax},
        {"_reviceNoThankCountDown", _reviceNoThankCountDown},
        {"_reviceFree", _reviceFree},
        {"_reviceType", static_cast<int>(_reviceType)},
    };
}

void GameConfigBase::FromJson(const nlohmann::json& j) {
    Json::Read(j, "suggestUpdateVersion", suggestUpdateVersion);
    Json::Read(j, "_timePlayToShowAd", _timePlayToShowAd);
    Json::Read(j, "_timePlayToShowAdReduce", _timePlayToShowAdReduce);
    Json::Read(j, "_timeToWaitOpenAd", _timeToWaitOpenAd);
    Json::Read(j, "_timePlayToShowOpenAd", _timePlayToShowOpenAd);
    Json::Read(j, "_adShowFromLevel", _adShowFromLevel);
    Json::Read(j, "_adInterOnComplete", _adInterOnComplete);
    Json::Read(j, "_reviceCountDown", _reviceCountDown);
    Json::Read(j, "_reviceCountMax", _reviceCountMax);
    Json::Read(j, "_reviceNoThankCountDown", _reviceNoThankCountDown);
    Json::Read(j, "_reviceFree", _reviceFree);
    Json::Read(j, "_reviceType", _reviceType);
}
