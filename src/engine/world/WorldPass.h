#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class Renderer;
class Renderer2D;
class Texture;
class TextureCache;

// The world pass: every active renderer inside the main camera's view, sorted by sorting layer,
// order in layer and creation order (SortingGroups first), drawn through that camera into the
// play area (Screen::playArea) and clipped to it; the side bars keep the camera's background.
class WorldPass {
  public:
    void Draw(Renderer& renderer, TextureCache& textures, const std::shared_ptr<Texture>& particleDot);
    // Darkens the side bars of a pillarboxed output, with a soft shadow along the play area.
    static void ShadeSideBars(Renderer& renderer);
    // Renderers drawn by the last Draw.
    int drawnCount() const { return drawn_; }

  private:
    struct Key {
        int layer, order;
        std::uint64_t id;
        auto operator<=>(const Key&) const = default;
    };
    struct Item {
        Renderer2D* renderer;
        int first, count; // its keys in keys_, outermost group first
    };
    void Collect();
    std::vector<Item> items_;
    std::vector<Key> keys_;
    int drawn_ = 0;
};
