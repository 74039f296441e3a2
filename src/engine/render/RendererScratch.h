#pragma once
// Private to engine/render: includes SDL.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Blit.h"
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

    // Pixels of textures our blitter draws from, read back once (SDL keeps a texture's pixels to
    // itself), by texture id. Ids are never reused, so a mirror of a freed texture only waits
    // for its turn to go.
    struct Mirror {
        std::vector<std::uint32_t> pixels;
        std::vector<std::int32_t> spans; // Blit::Source::spans of the pixels
        Blit::Shape shape;               // and what they bound
        int width = 0, height = 0;
        std::list<std::uint64_t>::iterator lru;
    };
    // Null when the pixels cannot be had or the texture is too large to keep twice. `made`: the
    // render target was changed for a moment, so the caller sets its clip again.
    const Mirror* MirrorOf(SDL_Renderer* r, const Texture& texture, bool& made);
    std::unordered_map<std::uint64_t, Mirror> mirrors;
    std::list<std::uint64_t> mirrorLru;
    size_t mirrorBytes = 0;
    // What a battle draws from (meteors, puffs, sparks, hearts) fits with room to spare.
    static constexpr size_t kMirrorBudget = 6u << 20;
    static constexpr size_t kMirrorLargest = 1u << 20;
};