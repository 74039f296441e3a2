// sfxgen: synthesises every sound effect and music track of the game into a resources folder.
//   sfxgen OUTPUT_DIR [--stamp FILE]   write OUTPUT_DIR/Sounds/<name>.wav and OUTPUT_DIR/tracks/<id>.ogg
//   sfxgen --list                      print the clip names and what they are
#include "AudioFile.h"
#include "Effects.h"
#include "Tracks.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace sfxgen;

constexpr double kVorbisQuality = 0.6;

void List() {
    for (const auto& e : Effects())
        std::printf("Sounds/%s\t%s\n", e.name.c_str(), e.description.c_str());
    for (const auto& t : Tracks())
        std::printf("tracks/%s\t%s\n", t.id.c_str(), t.description.c_str());
}

// Effects `first`, `first + step`, ... so several workers can share the list.
std::string WriteEffects(const std::filesystem::path& dir, size_t first, size_t step) {
    // Workers run at the same time, so each one collects its text and returns it; Run joins the
    // pieces in job order and prints them once.
    std::string log;
    // Stepping by the worker count splits the list without overlap: with a step of 3, worker 0
    // takes entries 0, 3, 6 and worker 1 takes 1, 4, 7. A `first` past the end writes nothing and
    // returns an empty log.
    for (size_t i = first; i < Effects().size(); i += step) {
        const auto& e = Effects()[i];
        Mono clip = RenderEffect(e);
        WriteWav16(dir / (e.name + ".wav"), clip);
        log += "  Sounds/" + e.name + ".wav " +
               std::to_string(static_cast<double>(clip.size()) / kSampleRate) + " s\n";
    }
    return log;
}

std::string WriteTrack(const std::filesystem::path& dir, const TrackEntry& track) {
    Stereo music = track.render();
    WriteOggVorbis(dir / (track.id + ".ogg"), music, kVorbisQuality);
    return "  tracks/" + track.id + ".ogg " +
           std::to_string(static_cast<double>(music.Frames()) / kSampleRate) + " s\n";
}

// A clip dropped from the catalogue must not linger: the game loads every file in Sounds/.
std::string RemoveStale(const std::filesystem::path& dir, const std::set<std::string>& keep) {
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Names are compared with their extension, so `keep` must hold "name.wav" or "id.ogg".
        // Subfolders are left alone.
        if (!entry.is_regular_file() || keep.contains(entry.path().filename().string())) continue;
        std::filesystem::remove(entry.path());
        log += "  removed stale " + entry.path().filename().string() + "\n";
    }
    return log;
}

// Returns 0 on success and 2 for bad arguments; any other failure leaves as an exception.
int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        List();
        return 0;
    }
    // The empty test comes first because the next one reads args[0]. Refusing a leading "--" keeps
    // a mistyped option from becoming a folder name, and a count of two means --stamp came without
    // its file.
    if (args.empty() || args[0].starts_with("--") || (args.size() != 1 && args.size() != 3) ||
        (args.size() == 3 && args[1] != "--stamp")) {
        std::fprintf(stderr, "usage: sfxgen OUTPUT_DIR [--stamp FILE] | sfxgen --list\n");
        return 2;
    }
    std::filesystem::path out = args[0];
    // Both folders must exist before the jobs below start writing into them.
    std::filesystem::create_directories(out / "Sounds");
    std::filesystem::create_directories(out / "tracks");

    // Each track is one job; the effects are shared by a few more.
    constexpr size_t effectWorkers = 3;
    std::vector<std::future<std::string>> jobs;
    // std::async copies its arguments, so the temporary paths outlive this loop. The async policy
    // starts each job at once instead of waiting for get().
    for (size_t w = 0; w < effectWorkers; ++w)
        jobs.push_back(std::async(std::launch::async, WriteEffects, out / "Sounds", w, effectWorkers));
    for (const auto& t : Tracks())
        jobs.push_back(std::async(std::launch::async, WriteTrack, out / "tracks", t));
    std::string log;
    // get() waits for the job and rethrows its exception here, so a failed render skips both the
    // stale-file removal and the stamp.
    for (auto& job : jobs)
        log += job.get();
    // These names must be built just as the writers build them, or the files written above would
    // be removed as stale.
    std::set<std::string> sounds, tracks;
    for (const auto& e : Effects())
        sounds.insert(e.name + ".wav");
    for (const auto& t : Tracks())
        tracks.insert(t.id + ".ogg");
    log += RemoveStale(out / "Sounds", sounds);
    log += RemoveStale(out / "tracks", tracks);
    std::printf("sfxgen: wrote %zu effects and %zu tracks to %s\n%s", Effects().size(), Tracks().size(),
                out.string().c_str(), log.c_str());

    // The stamp comes last, so a run that fails earlier leaves an existing one untouched.
    if (args.size() == 3) {
        std::ofstream stamp(args[2], std::ios::trunc);
        stamp << Effects().size() << " effects, " << Tracks().size() << " tracks\n";
        if (!stamp) throw std::runtime_error("cannot write stamp " + args[2]);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
}
