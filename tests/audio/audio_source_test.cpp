/*
 * Runs audio sources inside a headless engine, where stepping frames moves playback on, and checks
 * that a source starts and stops with its game object.
 */
#include <gtest/gtest.h>

#include "audio_test_clips.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"

using namespace audiotest;

// The audio system is a member of the fixture, so the destructor has to take it out of the engine
// before the member itself is destroyed.
class AudioSourceTest : public EngineFixture {
  protected:
    AudioSourceTest() : audio_(true) { engine().AddSystem(&audio_); }
    ~AudioSourceTest() override { engine().RemoveSystem(&audio_); }
    AudioSystem audio_;
};

TEST_F(AudioSourceTest, PlaysOnItsFirstFrameAndFollowsFrameTime) {
    auto* go = GameObject::Create("Music");
    auto* source = go->AddComponent<AudioSource>();
    // Two seconds long, so one second of frames cannot wrap the loop.
    source->clip(Ramp(2 * kRate));
    source->loop(true);
    source->playOnAwake(true);
    EXPECT_FALSE(source->isPlaying());
    engine().Step();
    EXPECT_TRUE(source->isPlaying());
    engine().StepFrames(60);
    EXPECT_NEAR(source->time(), 1.0f, 1.0f / 30); // one second of frames, give or take the first
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsIt) {
    auto* go = GameObject::Create("Speaker");
    auto* source = go->AddComponent<AudioSource>();
    source->clip(Dc(0.5f, kRate));
    source->Play();
    source->PlayOneShot(Dc(0.5f, kRate));
    engine().Step();
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    go->SetActive(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Destroy(go);
    engine().Step();
    // Counted on the mixer, because source must not be used once its object is destroyed.
    EXPECT_EQ(Audio::mixer()->ActiveVoices(), 0);
}
