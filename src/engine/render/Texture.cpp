/*
 * Holds an SDL texture with opacity facts that let a draw skip blending, and frees it only while
 * the owner given at construction is alive.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<std::uint64_t> nextId{1};
}

Texture::Texture(SDL_Texture* native, int width, int height, Vector2 naturalSize, std::string name,
                 std::weak_ptr<void> owner, bool opaque, bool placeholder, std::vector<int> translucentRows,
                 bool round, PixelRect opaqueInner)
    : native_(native), width_(width), height_(height), natural_(naturalSize), name_(std::move(name)),
      owner_(std::move(owner)), opaque_(opaque), placeholder_(placeholder), round_(round),
      translucentRows_(std::move(translucentRows)), opaqueInner_(opaqueInner), id_(nextId++) {}

PixelRect Texture::OpaqueInner() const {
    if (opaque_) return {0, 0, width_, height_};
    return opaqueInner_;
}

bool Texture::RowsOpaque(int y0, int y1) const {
    if (opaque_) return true;
    y0 = std::clamp(y0, 0, height_), y1 = std::clamp(y1, 0, height_);
    // A range empty after clamping, or a row table of the wrong length, answers false: not known
    // to be opaque.
    if (y1 <= y0 || translucentRows_.size() != static_cast<size_t>(height_) + 1) return false;
    // Equal running counts mean no translucent row in between: for height 2 and table {0, 1, 1},
    // rows [1, 2) pass and [0, 1) fail.
    return translucentRows_[y1] == translucentRows_[y0];
}

Texture::~Texture() {
    // A destroyed renderer has already freed its textures.
    if (native_ && !owner_.expired()) SDL_DestroyTexture(native_);
}
