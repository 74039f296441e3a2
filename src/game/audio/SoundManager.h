#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class AudioClip;
class AudioSource;
class Transform;
class Toggle;

// Plays short effects by name from the "Sounds" resources folder, as overlapping one-shots at a
// fixed volume. Clips are cached by name; a name not cached yet is loaded on demand. The sound
// toggle mutes everything.
class SoundManager : public Component, public SingleInstance<SoundManager> {
  public:
    // An audio object of the optional pool, or a temporary one.
    struct SoundObj {
        SoundObj(const std::string& name, Transform* parent);
        Ref<GameObject> gameObject;
        Ref<AudioSource> aSource;
    };

    bool loadAllSoundsAtStart = true;
    std::string soundPath = "Sounds";
    std::string soundIntro = "sfx_intro";
    float soundVolume = 0.65f;
    // The settings switch (the widget's own UI toggle); optional.
    Ref<Toggle> soundToggle;
    int soundObjTempList = 10;
    Ref<Transform> parrentTransform;

    static std::map<std::string, std::shared_ptr<AudioClip>>& allSounds();
    static std::vector<SoundObj>& soundObjList();
    // "[SoundManager] ", or "" without an instance.
    static std::string TAG();

    static void Play(const std::string& fileName);
    static void LoadAllSounds(const std::string& path);

    void ToggleSound(bool isOn);
    void UIPlay(const std::string& fileName) { Play(fileName); }
    void PlayTemp(const std::shared_ptr<AudioClip>& clip, bool setPos = false, Vector3 pos = {});
    void PlayClipAt(const std::shared_ptr<AudioClip>& clip, bool setPos = false, Vector3 pos = {});
    void InitSoundObjTempList();
    void TestComboSound();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool Muted() const;
};
