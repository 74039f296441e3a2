#pragma once
// Private to engine/render: includes SDL.
#include <SDL2/SDL.h>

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
};
