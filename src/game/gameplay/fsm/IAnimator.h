#pragma once
#include <string_view>

#include "engine/scene/Component.h"

// The parameter side of an animation controller: what characters and their states drive.
// Parameters are addressed by id (StringToHash of the name); the name overloads hash for you.
class IAnimator : public Component {
  public:
    static int StringToHash(std::string_view name);

    // With dampTime > 0 the value moves towards `value`, covering most of the way in dampTime.
    virtual void SetFloat(int id, float value, float dampTime = 0) = 0;
    virtual void SetInteger(int id, int value) = 0;
    virtual void SetBool(int id, bool value) = 0;
    virtual void SetTrigger(int id) = 0;
    virtual void ResetTrigger(int id) = 0;

    virtual float GetFloat(int id) const = 0;
    virtual int GetInteger(int id) const = 0;
    virtual bool GetBool(int id) const = 0;
    // True from SetTrigger until ResetTrigger (or until a controller consumes it).
    virtual bool GetTrigger(int id) const = 0;

    void SetFloat(std::string_view name, float value, float dampTime = 0) {
        SetFloat(StringToHash(name), value, dampTime);
    }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
};
