// One save and one load of a GameData with 20 items in each of the eight lists: the
// serialisation alone (direct, and through the nrbf document for comparison), with the file on
// disk, and the frame's share of a save in the background; then the codec at larger lists, up to
// a save near the reader's 1 MiB cap, which should cost in proportion.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/data/GameDataCodec.h"
#include "game/data/SaveFile.h"
#include "game/data/SaveWriter.h"

namespace {

GameData Sample(int perList = 20) {
    GameData data;
    data.user->totalCoin(12345);
    data.user->Source("store");
    data.user->SetLuckyWheelOpenedGiftState(1, true);
    for (const auto& l : GameData::Lists())
        for (int i = 0; i < perList; ++i) {
            SaveData item;
            item.id = std::string(l.name) + "_" + std::to_string(i);
            item.isUnlocked = i % 3 == 0;
            item.isSelected = i == 0;
            item.unlockPay = i;
            (data.*l.items).push_back(item);
        }
    return data;
}

struct DataFolder {
    DataFolder() {
        path = (std::filesystem::temp_directory_path() / ("starfall-bench-" + std::to_string(getpid())))
                   .string();
        std::filesystem::create_directories(path);
        previous = Application::persistentDataPath();
        Application::persistentDataPath(path);
        Log::SetConsoleEnabled(false);
    }
    ~DataFolder() {
        Application::persistentDataPath(previous);
        std::filesystem::remove_all(path);
        Log::SetConsoleEnabled(true);
    }
    std::string path, previous;
};

void BM_SaveSerialise(benchmark::State& state) {
    GameData data = Sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::Encode(data));
}
BENCHMARK(BM_SaveSerialise);

void BM_LoadDeserialise(benchmark::State& state) {
    std::vector<uint8_t> bytes = GameDataCodec::Encode(Sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::Decode(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDeserialise);

void BM_SaveSerialiseViaDocument(benchmark::State& state) {
    GameData data = Sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::EncodeViaDocument(data));
}
BENCHMARK(BM_SaveSerialiseViaDocument);

void BM_LoadDeserialiseViaDocument(benchmark::State& state) {
    std::vector<uint8_t> bytes = GameDataCodec::Encode(Sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::DecodeViaDocument(bytes));
}
BENCHMARK(BM_LoadDeserialiseViaDocument);

// Items per list; 1,500 in each of the eight lists is a save of about 0.8 MiB.
void BM_SaveSerialiseItems(benchmark::State& state) {
    GameData data = Sample(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::Encode(data));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0) * 8));
}
BENCHMARK(BM_SaveSerialiseItems)->Arg(20)->Arg(200)->Arg(1500);

void BM_LoadDeserialiseItems(benchmark::State& state) {
    std::vector<uint8_t> bytes = GameDataCodec::Encode(Sample(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(GameDataCodec::Decode(bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0) * 8));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadDeserialiseItems)->Arg(20)->Arg(200)->Arg(1500);

void BM_SaveToDisk(benchmark::State& state) {
    DataFolder folder;
    GameData data = Sample();
    for (auto _ : state)
        SaveFile::SaveData("GameData", data);
}
BENCHMARK(BM_SaveToDisk);

// What a save in the background costs the frame that asks for it: the snapshot's bytes and the
// hand-over to the writer thread (compare BM_SaveToDisk, the same save on the frame).
void BM_SaveOffTheFrame(benchmark::State& state) {
    DataFolder folder;
    GameData data = Sample();
    const std::string path = SaveFile::FileNameToPath("GameData.gd");
    for (auto _ : state)
        SaveWriter::Instance().Post("GameData", path, SaveFile::Encode(data));
    SaveWriter::Instance().Wait();
    SaveWriter::Instance().TakeResults();
}
BENCHMARK(BM_SaveOffTheFrame);

void BM_LoadFromDisk(benchmark::State& state) {
    DataFolder folder;
    SaveFile::SaveData("GameData", Sample());
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFile::LoadData("GameData"));
}
BENCHMARK(BM_LoadFromDisk);

} // namespace
