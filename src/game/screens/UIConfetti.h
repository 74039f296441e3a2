#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

// A burst of paper confetti drawn in the UI, over the screens (world particles would sit under
// them). Stretch it over the area the pieces may fly through; they start at `origin` (0..1 of
// the rectangle, y up) and fall back under gravity while they flutter. Unscaled time, so a burst
// also plays on a paused or slowed game.
class UIConfetti : public Graphic {
  public:
    UIConfetti() { raycastTarget = false; }

    Vector2 origin{0.5f, 0.5f};
    int count = 60;
    float speedMin = 900, speedMax = 1700; // canvas units per second
    float spread = 70;                     // degrees either side of the burst's direction
    float tilt = 0;                        // the direction, degrees from straight up (clockwise)
    float gravity = 1900;
    float lifetime = 2.6f;
    Vector2 pieceSize{26, 14};
    std::vector<Color> palette{Color::FromBytes(255, 92, 138),  Color::FromBytes(255, 210, 63),
                               Color::FromBytes(59, 206, 172),  Color::FromBytes(77, 157, 224),
                               Color::FromBytes(160, 108, 213), Color::FromBytes(255, 140, 66)};
    std::uint32_t seed = 11;

    void Play();
    void Clear() { pieces_.clear(); }
    bool isPlaying() const { return !pieces_.empty(); }

    void Update() override;
    void Draw(const UIDrawContext& ctx, const Rect& screenRect) override;
    bool Raycast(const Rect&, Vector2) const override { return false; }

  protected:
    void OnDisable() override;

  private:
    struct Piece {
        Vector2 position, velocity; // canvas units from the origin, y up
        float rotation = 0, spin = 0, flutter = 0, flutterSpeed = 0, age = 0;
        Color color;
    };
    std::vector<Piece> pieces_;
    std::minstd_rand rng_{11};
    bool seeded_ = false;
};
