#pragma once
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "game/core/GameState.h"

// The tunable numbers shared by every game of this family. Private fields keep their authored
// value; the getters named after them apply the clamps shown.
class GameConfigBase {
  public:
    virtual ~GameConfigBase() = default;

    int32_t suggestUpdateVersion = 0;

    int32_t timePlayToShowAd() const { return _timePlayToShowAd; }
    void timePlayToShowAd(int32_t v) { _timePlayToShowAd = v; }
    int32_t timePlayToShowAdReduce() const { return _timePlayToShowAdReduce; }
    void timePlayToShowAdReduce(int32_t v) { _timePlayToShowAdReduce = v; }
    float timeToWaitOpenAd() const { return _timeToWaitOpenAd; }
    void timeToWaitOpenAd(float v) { _timeToWaitOpenAd = v; }
    int32_t timePlayToShowOpenAd() const { return _timePlayToShowOpenAd; }
    void timePlayToShowOpenAd(int32_t v) { _timePlayToShowOpenAd = v; }
    // Negative reads as 0 (stored back).
    int32_t adShowFromLevel();
    void adShowFromLevel(int32_t v) { _adShowFromLevel = v; }
    bool adInterOnComplete() const { return _adInterOnComplete; }
    void adInterOnComplete(bool v) { _adInterOnComplete = v; }
    // Negative reads as 5 (stored back).
    int32_t reviceCountDown();
    void reviceCountDown(int32_t v) { _reviceCountDown = v; }
    // Negative reads as 0 (stored back).
    int32_t reviceCountMax();
    void reviceCountMax(int32_t v) { _reviceCountMax = v; }
    // Negative reads as 2 (stored back).
    int32_t reviceNoThankCountDown();
    void reviceNoThankCountDown(int32_t v) { _reviceNoThankCountDown = v; }
    int32_t reviceFree() const { return _reviceFree; }
    void reviceFree(int32_t v) { _reviceFree = v; }
    GameState reviceType() const { return _reviceType; }
    void reviceType(GameState v) { _reviceType = v; }

    // The record as JSON, keyed by field name; reading keeps the current value of a field that
    // is missing or of the wrong type and ignores unknown ones.
    virtual nlohmann::json ToJson() const;
    virtual void FromJson(const nlohmann::json& j);

  private:
    int32_t _timePlayToShowAd = 15;
    int32_t _timePlayToShowAdReduce = -5;
    float _timeToWaitOpenAd = 5;
    int32_t _timePlayToShowOpenAd = 5;
    int32_t _adShowFromLevel = 1;
    bool _adInterOnComplete = true;
    int32_t _reviceCountDown = 5;
    int32_t _reviceCountMax = 3;
    int32_t _reviceNoThankCountDown = 2;
    int32_t _reviceFree = 1;
    GameState _reviceType = GameState::None;
};
