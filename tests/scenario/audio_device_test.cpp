// The battle scene with a real sound device: SDL's dummy driver, whose callback thread pulls
// blocks from the mixer in real time as a sound card would. Headless runs only advance the mixer
// on the main thread, so they never reach the audio thread's rendering during the music's fades.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "content/battle/BattleContent.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/PlayerController.h"
#include "support/engine_fixture.h"

namespace {

// SDL reads the driver's name when the audio subsystem starts; the variable is put back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class AudioDeviceScene : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterBattleContent();
        EngineOptions o = TestEngineOptions(dir.path());
        o.extraScene = "battle";
        o.seed = 7; // the same meteorites every run
        o.hasSeed = true;
        engine = std::make_unique<Engine>(o);
        InstallPhysics(*engine);
        InstallRendering(*engine); // offscreen: the run is headless
        InstallUI(*engine);
        // The rest of the runtime stays headless; only the sound output is real.
        audio = std::make_unique<AudioSystem>(false);
        engine->AddSystem(audio.get());
        engine->Boot();
        startWall = std::chrono::steady_clock::now();
        startFrame = engine->frames();
    }
    void TearDown() override {
        if (engine && audio) engine->RemoveSystem(audio.get());
        engine.reset();
        audio.reset();
        DataManager::Unload();
    }

    // One frame of the manual clock per 1/60 s of wall time, so that the device's thread sees the
    // fades at the pace a player's machine would. Stops early once `done` holds; false if it never
    // did. `each` runs after every frame.
    bool RunFor(double seconds, const std::function<void()>& each = {},
                const std::function<bool()>& done = {}) {
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 0; f < frames; ++f) {
            if (done && done()) return true;
            engine->Step();
            if (each) each();
            const auto due =
                startWall + std::chrono::microseconds((engine->frames() - startFrame) * 1000000 / 60);
            std::this_thread::sleep_until(due);
        }
        return !done || done();
    }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    TempDir dir;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<Engine> engine;
    std::chrono::steady_clock::time_point startWall;
    int64_t startFrame = 0;
};

// Game over stops the music with its pitch following the volume down to 0 over 1.5 s; the run
// restarts two seconds later and the music comes back.
TEST_F(AudioDeviceScene, GameOverFadesTheMusicWithPitchOnARealDevice) {
    ASSERT_NE(Audio::device(), nullptr);
    ASSERT_FALSE(Audio::device()->isNull()) << "the dummy driver did not open";
    ASSERT_TRUE(RunFor(10, {}, [] { return MusicManager::IsPlaying(); }));
    auto* manager = GameObject::Find("GamePlayManager")->GetComponent<GamePlayManager>();
    ASSERT_TRUE(manager && manager->_playerClone);
    AudioSource* music = MusicManager::AudioSourceReal();
    ASSERT_NE(music, nullptr);

    manager->_playerClone->_heart = 1; // the next meteorite is the last
    ASSERT_TRUE(RunFor(30, {}, [] { return GameStateManager::CurrentState() == GameState::WaitGameOver; }));
    float lowest = 1.0f;
    RunFor(1.6, [&] {
        if (MusicManager::IsPlaying() && music->pitch() > 0.0f) lowest = std::min(lowest, music->pitch());
    });
    EXPECT_LT(lowest, 0.01f); // the fade went through the tiny pitches
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_EQ(music->pitch(), 1.0f); // the next start is not slowed down

    EXPECT_TRUE(RunFor(4, {}, [] { return GameStateManager::CurrentState() == GameState::Play; }));
    RunFor(2);
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_FALSE(Audio::device()->isNull()); // the device was neither lost nor given up
}

} // namespace
