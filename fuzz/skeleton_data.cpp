// Skeleton JSON from the assets folder is outside bytes: it must never crash the game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Log::SetConsoleEnabled(false);
    auto data = SkeletonData::FromText(std::string(reinterpret_cast<const char*>(bytes), size), "fuzz");
    SkeletonPose pose(data);
    AnimationState state(data);
    // Track 0 is set anew while track 1 is given one more entry on each pass, so with several
    // animations Apply meets replaced and added ones together.
    for (auto& a : data->animations) {
        state.SetAnimation(0, a.name, true);
        state.AddAnimation(1, a.name, false);
        state.Update(0.37f);
        state.Apply(pose);
    }
    // back() on an empty vector is undefined, hence the test.
    if (!data->skins.empty()) pose.SetSkin(&data->skins.back());
    std::vector<SkeletonDrawItem> items;
    pose.BuildDrawItems(Matrix2x3::Scale(-1, 1), Color::white(), items);
    return 0;
}
