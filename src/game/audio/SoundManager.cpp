/*
 * Resolves effect names to cached clips and plays them as one-shots on separate audio objects, so
 * that sounds can overlap. Play checks the toggle, finds or loads the clip and passes it to
 * PlayTemp, which picks an idle pool object or falls back to a temporary one from PlayClipAt.
 * Cache and pool are shared by the process and are emptied when a new runtime session is seen.
 */
#include "game/audio/SoundManager.h"

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MusicManager.h"
#include "game/core/RuntimeSession.h"

namespace {
const std::vector<std::string> kClipExtensions{".wav", ".ogg", ".flac", ".mp3"};

// Process-wide state belongs to one run of the runtime: a new Engine starts afresh.
struct SoundState {
    uint64_t session = 0;
    std::map<std::string, std::shared_ptr<AudioClip>> allSounds;
    std::vector<SoundManager::SoundObj> soundObjList;
};

SoundState& S() {
    static SoundState s;
    uint64_t now = RuntimeSession::Current();
    if (s.session != now) {
        s.session = now;
        s.soundObjList.clear();
        s.allSounds.clear();
    }
    return s;
}
} // namespace

SoundManager::SoundObj::SoundObj(const std::string& name, Transform* parent) {
    GameObject* obj = GameObject::Create(name, parent ? &parent->gameObject() : nullptr);
    gameObject = obj;
    aSource = obj->AddComponent<AudioSource>();
}

std::map<std::string, std::shared_ptr<AudioClip>>& SoundManager::allSounds() {
    return S().allSounds;
}
std::vector<SoundManager::SoundObj>& SoundManager::soundObjList() {
    return S().soundObjList;
}

std::string SoundManager::TAG() {
    return instance ? "[SoundManager] " : "";
}

void SoundManager::Awake() {
    RegisterInstance();
    // Pooled and temporary audio objects are created as children of this transform.
    parrentTransform = &transform();
}

void SoundManager::Start() {
    // Loading comes before the intro below, so the intro can come from the cache.
    if (loadAllSoundsAtStart) LoadAllSounds("");
    if (soundToggle)
        soundToggle->onValueChanged.Add(Delegate<void(bool)>(this, &SoundManager::ToggleSound));
    else
        Log::Warning(TAG() + " soundToggle NULL");
    // A missing toggle counts as on. The intro also needs the music to be on, unlike other
    // effects.
    const bool soundOn = !soundToggle || soundToggle->isOn();
    if (!soundIntro.empty() && soundOn && MusicManager::IsOn()) Play(soundIntro);
}

void SoundManager::OnDestroy() {
    if (soundToggle)
        soundToggle->onValueChanged.Remove(Delegate<void(bool)>(this, &SoundManager::ToggleSound));
}

bool SoundManager::Muted() const {
    return soundToggle && !soundToggle->isOn();
}

void SoundManager::Play(const std::string& fileName) {
    SoundManager* self = instance.get();
    // The mute check is made here only: calling PlayTemp or PlayClipAt directly bypasses it, and
    // sounds already started play on after the toggle goes off.
    if (!self || fileName.empty() || self->Muted()) return;
    auto& cache = allSounds();
    auto it = cache.find(fileName);
    if (it == cache.end()) {
        if (auto path = Resources::Resolve(self->soundPath + "/" + fileName, kClipExtensions)) {
            auto clip = AudioClip::Load(*path, fileName);
            // Clips without samples are not cached, so a bad or missing name is looked up again,
            // and warned about, on each call.
            if (clip->samples() > 0) it = cache.emplace(fileName, std::move(clip)).first;
        }
    }
    if (it == cache.end()) {
        Log::Warning(
            TAG() + " There is no sound file with the name [" + fileName +
            "] in any of the Resources folders.\n Check that the spelling of the fileName (without the "
            "extension) is correct or if the file exists in under a Resources folder");
        return;
    }
    self->PlayTemp(it->second);
}

void SoundManager::LoadAllSounds(const std::string& path) {
    std::string folder = path;
    if (folder.empty()) folder = instance ? instance->soundPath : "Sounds";
    auto files = Resources::ListFolder(folder, kClipExtensions);
    if (files.empty()) {
        Log::Error("[LoadAllSounds] " + folder + " is not correct!?");
        return;
    }
    auto& cache = allSounds();
    for (const auto& [name, file] : files) {
        if (cache.contains(name)) continue; // the first clip of a name wins
        auto clip = AudioClip::Load(file, name);
        if (clip->samples() > 0) cache.emplace(name, std::move(clip));
    }
}

void SoundManager::ToggleSound(bool isOn) {
    // The click passes through Play's mute check, so it is heard only if the toggle already reads
    // as on.
    if (isOn) Play("sfx_click");
}

void SoundManager::PlayTemp(const std::shared_ptr<AudioClip>& clip, bool setPos, Vector3 pos) {
    if (!clip) return;
    // Points into the pool vector, so nothing may be added to the pool before the last use below.
    // An idle object that last held this clip is preferred, then any idle one. With an empty pool
    // each sound gets a temporary object.
    SoundObj* pick = nullptr;
    auto& pool = soundObjList();
    for (auto& obj : pool)
        if (obj.aSource && obj.aSource->clip() == clip && !obj.aSource->isPlaying()) {
            pick = &obj;
            break;
        }
    if (!pick)
        for (auto& obj : pool)
            if (obj.aSource && !obj.aSource->isPlaying()) {
                pick = &obj;
                break;
            }
    if (!pick) {
        PlayClipAt(clip, setPos, pos);
        return;
    }
    if (setPos) pick->gameObject->transform().position(pos);
    pick->aSource->volume(soundVolume);
    // PlayOneShot is given the clip itself; storing it here lets the first search match this
    // object next time.
    pick->aSource->clip(clip);
    pick->aSource->PlayOneShot(clip);
}

void SoundManager::PlayClipAt(const std::shared_ptr<AudioClip>& clip, bool setPos, Vector3 pos) {
    if (!clip) return;
    SoundObj temp("TempAudio - " + clip->name(), parrentTransform.get());
    if (setPos) temp.gameObject->transform().position(pos);
    temp.aSource->volume(soundVolume);
    temp.aSource->PlayOneShot(clip);
    // The local SoundObj only refers to the object, which lives on until the clip's length has
    // passed.
    Destroy(temp.gameObject.get(), clip->length());
}

void SoundManager::InitSoundObjTempList() {
    auto& pool = soundObjList();
    // Tops the pool up: 3 objects with a target of 10 gain 7, and a second call adds none. The
    // cast keeps the comparison signed, so a negative target adds nothing.
    while (static_cast<int>(pool.size()) < soundObjTempList)
        pool.emplace_back("SoundObj", parrentTransform.get());
}

void SoundManager::TestComboSound() {
    // Starts every cached clip at once, whatever the toggle says.
    for (const auto& [name, clip] : allSounds())
        PlayTemp(clip);
}
