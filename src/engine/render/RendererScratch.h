#pragma once
// Private to engine/render: includes SDL.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct Renderer::Scratch {
    std::vector<SDL_Vertex> vertices;
    struct Raster {
        std::shared_ptr<Texture> texture;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, Raster> rasters;
    std::list<std::string> lru;
    size_t rasterBytes = 0;
    static constexpr size_t kRasterBudget = 8u << 20;

    // Turned copies of sprites: by texture, source, drawn size, angle step and flips.
    struct TurnKey {
        std::uint64_t texture;
        int sx, sy, sw, sh, w, h, step, flip;
        bool operator==(const TurnKey&) const = default;
    };
    struct TurnKeyHash {
        size_t operator()(const TurnKey& k) const {
            size_t h = std::hash<std::uint64_t>()(k.texture);
            for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.step, k.flip})
                h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    struct Turned {
        std::shared_ptr<Texture> texture;
        int ox = 0, oy = 0; // where the unturned rectangle's corner sits in the copy
        std::list<TurnKey>::iterator lru;
    };
    std::unordered_map<TurnKey, Turned, TurnKeyHash> turned;
    // Turns asked for lately: a copy is made only for a turn asked for a third time within
    // kSightingFrames, since most (a puff growing every frame) are never drawn again.
    struct Sighting {
        std::uint64_t frame;
        int count;
    };
    std::unordered_map<TurnKey, Sighting, TurnKeyHash> sightings;
    static constexpr std::uint64_t kSightingFrames = 30;
    static constexpr int kSightingsForCopy = 3;
    std::uint64_t sightingsPruned = 0;
    bool WorthCopying(const TurnKey& key, std::uint64_t frame) {
        if (frame >= sightingsPruned + kSightingFrames) {
            std::erase_if(sightings, [&](const auto& e) { return e.second.frame + kSightingFrames < frame; });
            sightingsPruned = frame;
        }
        auto [it, added] = sightings.try_emplace(key, Sighting{frame, 0});
        Sighting& seen = it->second;
        if (seen.frame + kSightingFrames < frame) seen.count = 0;
        seen.frame = frame, ++seen.count;
        return seen.count >= kSightingsForCopy;
    }
    std::list<TurnKey> turnedLru;
    size_t turnedBytes = 0;
    // What repeats in a battle (a meteor's few steps while it falls) fits; the whole circle of
    // every meteor would not fit in any budget the memory target leaves.
    static constexpr size_t kTurnedBudget = 4u << 20;
};
