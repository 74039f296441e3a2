// The track loader takes a track of any length: a short one loads, plays and is confirmed like the
// shipped ones, which happen to run longer than a minute. The only limit the loader itself sets is
// the time a start may take to be confirmed: 5 seconds.
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameStateManager.h"
#include "support/engine_fixture.h"

namespace {

// Writes the low byte first, as wave files require, whatever the byte order of the host: 0x1234
// goes out as 34 12.
void Put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
// The low half goes first, so with Put16 the whole number is little-endian.
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit wave file of `seconds` of a quiet square wave.
void WriteWave(const std::string& path, int rate, float seconds) {
    // 3 seconds at 8000 Hz give 24000 frames of two bytes each, so 48000 bytes of samples.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size counts what follows these first eight bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36, plus the samples. For 24000 frames that is 48036.
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: plain PCM, one channel, the rate, the bytes per second,
    // the bytes per frame and the bits per sample. The rate times 2 and the 2 after it follow from
    // one 16-bit channel and must change together with it.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    // The sign changes every 20 frames, a period of 40, which is 200 Hz at a rate of 8000. The
    // cast keeps the two's complement bits, so -2000 is written as 0xF830.
    for (uint32_t i = 0; i < frames; ++i)
        Put16(out, static_cast<uint16_t>((i / 20) % 2 ? 2000 : -2000));
}

// The resource search paths are static and outlive a test, so SetUp keeps a copy and TearDown puts
// it back before the next test can see the temporary folder.
class MusicTrack : public EngineFixture {
  protected:
    void SetUp() override {
        engine().AddSystem(&audio);
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject* obj = GameObject::Create("Music");
        source = obj->AddComponent<AudioSource>();
        music = obj->AddComponent<MusicManager>();
        engine().Step();
        roots = Resources::SearchPaths();
    }
    void TearDown() override {
        Resources::SetSearchPaths(roots);
        engine().RemoveSystem(&audio);
    }

    AudioSystem audio{true};
    AudioSource* source = nullptr;
    MusicManager* music = nullptr;
    std::vector<std::string> roots;
    TempDir tracks;
};

TEST_F(MusicTrack, AShortTrackLoadsAndPlays) {
    std::filesystem::create_directories(tracks.path() + "/tracks");
    WriteWave(tracks.path() + "/tracks/jingle.wav", 8000, 3);
    // The temporary folder goes in front and the saved roots stay behind it, so the shipped
    // resources can still be found.
    std::vector<std::string> search{tracks.path()};
    search.insert(search.end(), roots.begin(), roots.end());
    Resources::SetSearchPaths(search);
    GameStateManager::Idle();

    LogCapture log;
    std::shared_ptr<AudioClip> got;
    FileStatus status = FileStatus::Fail;
    int answers = 0;
    // Only the bare name is passed; the loader finds the file in the "tracks" folder under a
    // search path.
    music->StartRoutine(MusicManager::Load(
        [&](std::shared_ptr<AudioClip> c, FileStatus s) {
            got = std::move(c);
            status = s;
            ++answers;
        },
        "jingle", "", true, false));
    engine().StepUntil([&] { return answers > 0; }, 600);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(status, FileStatus::Success);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name(), "jingle");
    // 24000 frames at 8000 Hz are 3 seconds, so the length comes from the file itself.
    EXPECT_NEAR(got->length(), 3, 0.01);
    EXPECT_EQ(source->clip(), got);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(MusicTrack, AStartIsGivenFiveSecondsToBeConfirmed) {
    LogCapture log;
    int answers = 0;
    bool started = true;
    MusicManager::Play([&](bool ok) { ++answers, started = ok; }, 0, true, 0.5f, 0); // no clip: never plays
    // The two waits bracket the limit: at 4.9 seconds there is neither an answer nor a log entry,
    // at 5.1 there are both. Changing the limit in the loader means changing both numbers.
    engine().StepSeconds(4.9);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(log.Contains("Play Music failed!"));
    engine().StepSeconds(0.2);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(started);
    EXPECT_TRUE(log.Contains("Play Music failed!"));
}

} // namespace
