#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

Texture::Texture(SDL_Texture* native, int width, int height, Vector2 naturalSize, std::string name,
                 std::weak_ptr<void> owner, bool opaque, bool placeholder)
    : native_(native), width_(width), height_(height), natural_(naturalSize), name_(std::move(name)),
      owner_(std::move(owner)), opaque_(opaque), placeholder_(placeholder) {}

Texture::~Texture() {
    // A destroyed renderer has already freed its textures.
    if (native_ && !owner_.expired()) SDL_DestroyTexture(native_);
}
