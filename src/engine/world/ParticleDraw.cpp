// Drawing and bounds of the ParticleSystem, and the over-lifetime curves.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/world/ParticleSystem.h"

// Linear between neighbouring keys and held flat outside them; the search expects keys in
// ascending time. Keys (0, 1) and (1, 0) give 0.75 at t 0.25. An empty curve returns 1, which
// leaves the size unchanged.
float ParticleCurve::Evaluate(float t) const {
    if (keys.empty()) return 1;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            auto [t0, v0] = keys[i - 1];
            auto [t1, v1] = keys[i];
            // Two keys at the same time make a step: the later value is taken and the division by
            // zero avoided.
            return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
    return keys.back().second;
}

// Same search as the size curve; without keys it gives white, which leaves the start colour as it
// is when multiplied.
Color ParticleGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            auto& [t0, c0] = keys[i - 1];
            auto& [t1, c1] = keys[i];
            return t1 > t0 ? Color::Lerp(c0, c1, (t - t0) / (t1 - t0)) : c1;
        }
    return keys.back().second;
}

namespace {
// Particles change size all the time: rasterise each image once per power of two of the largest
// one on screen instead of at every size.
int RasterWidth(float pixels) {
    // Doubles from 8 up to 1024: 100 pixels ask for 128, and anything from 65 to 128 shares that
    // raster.
    int w = 8;
    while (w < pixels && w < 1024)
        w *= 2;
    return w;
}

// In software a scaled blit costs several times a 1:1 one, so each image is kept at every whole
// pixel size in use (the renderer's raster cache bounds them) and blitted unscaled.
class SizeLadder {
  public:
    explicit SizeLadder(Renderer& r) : r_(r), on_(r.RasterCaching()) {}

    // The sized copy, held here for the rest of the draw: callers need not copy the pointer.
    const Texture* Get(const std::shared_ptr<Texture>& master, size_t image, int w, int h) {
        // Falls back to the master, scaled by the blit, for empty or large sizes and for
        // placeholders, whose pixels must not be stored under the image's name.
        if (!on_ || w <= 0 || h <= 0 || w > 256 || h > 256 || master->IsPlaceholder()) return master.get();
        // Width and height are at most 256 here, so the three fields cannot overlap.
        std::uint64_t key = (std::uint64_t(image) << 32) | (std::uint64_t(w) << 16) | std::uint64_t(h);
        if (auto it = frame_.find(key); it != frame_.end()) return it->second.get();
        // The master's width is part of the name because the same image can come rasterised at
        // another width, and copies made from it differ.
        std::string name = "particle|" + master->Name() + "|" + std::to_string(master->Width()) + "|" +
                           std::to_string(w) + "x" + std::to_string(h);
        auto sized = r_.FindRaster(name);
        if (!sized) {
            const Texture& m = *master;
            sized = r_.RenderToTexture(w, h, [&] { r_.DrawTexture(m, {0, 0, float(w), float(h)}); });
            // If the render fails, the master serves for the rest of this draw but is not kept in
            // the raster cache, so a later draw tries again.
            if (!sized)
                sized = master;
            else
                r_.KeepRaster(name, sized);
        }
        return frame_.emplace(key, std::move(sized)).first->second.get();
    }

  private:
    Renderer& r_;
    bool on_;
    // Owns the textures behind the raw pointers Get returns, so those stay valid as long as the
    // ladder does.
    std::unordered_map<std::uint64_t, std::shared_ptr<Texture>> frame_;
};
} // namespace

// Works from centre positions and the largest start size, not from the size of the moment, so the
// box may be larger than what is drawn but needs no curve evaluation per particle.
void ParticleSystem::RefreshBounds() {
    if (particles_.empty()) {
        bounds_ = {};
        return;
    }
    float x0 = particles_[0].position.x, x1 = x0, y0 = particles_[0].position.y, y1 = y0, big = 0;
    for (const Particle& p : particles_) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
        big = std::max(big, p.startSize);
    }
    if (sizeOverLifetime.enabled) {
        // Interpolation never exceeds the highest key, so the keys alone bound the curve. Starting
        // at 1 means a shrinking curve does not reduce the margin.
        float most = 1;
        for (const auto& key : sizeOverLifetime.size.keys)
            most = std::max(most, key.second);
        big *= most;
    }
    // Room for a sprite taller than wide.
    float r = big * 1.5f;
    // One particle of size 2 at the origin gives r 3 and a box from -3 to 3. In world space the
    // margin below widens it to -9 to 9, since there the particles' sizes also follow the object's
    // scale.
    Rect box{x0 - r, y0 - r, x1 - x0 + 2 * r, y1 - y0 + 2 * r};
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        box = WorldAssets::MapBounds(WorldAssets::ObjectMatrix(transform()), box);
    else
        box = {box.x - r * 2, box.y - r * 2, box.width + r * 4, box.height + r * 4};
    bounds_ = box;
}

// Picks textures once for the whole system, then draws the particles in list order, oldest births
// first unless SetParticles replaced them.
void ParticleSystem::Draw(const WorldDrawContext& ctx) {
    if (particles_.empty()) return;
    Renderer& r = ctx.renderer;
    bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    Affine2D space = local ? ctx.view * WorldAssets::ObjectMatrix(transform()) : ctx.view;
    float sizeScale = 1;
    // World-space positions bypass the object matrix, so its scale has to reach the particle size
    // separately: scale (2, -4) gives a factor of 3.
    if (!local) {
        Vector3 s = transform().lossyScale();
        sizeScale = (std::fabs(s.x) + std::fabs(s.y)) / 2;
    }

    // One texture per frame image, sized for the largest particle.
    size_t frames = spriteFrames.size();
    const size_t images = frames ? frames : (sprite.empty() ? 0 : 1);
    if (frameImages_.size() < images) frameImages_.resize(images);
    float largest = 0;
    for (const Particle& p : particles_)
        largest =
            std::max(largest, p.startSize *
                                  (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(p.age01()) : 1));
    // Follows the largest particle now alive, so smaller ones are scaled down from its raster, not
    // up.
    float pixels = largest * sizeScale * space.ScaleFactor() * r.PixelsPerUnit();
    int rasterWidth = RasterWidth(pixels);
    std::shared_ptr<Texture> textures[16];
    size_t usable = std::min<size_t>(images, 16);
    for (size_t i = 0; i < usable; ++i) {
        const std::string& path = frames ? spriteFrames[i] : sprite;
        textures[i] = ctx.textures.Get(frameImages_[i].Resolve(path), rasterWidth, 0);
    }
    if (usable == 0 && ctx.particleDot) textures[0] = ctx.particleDot, usable = 1;
    float toPixels = space.ScaleFactor() * r.PixelsPerUnit();
    SizeLadder ladder(r);

    for (const Particle& p : particles_) {
        float t = p.age01();
        float size =
            p.startSize * sizeScale * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t) : 1);
        Color c = p.startColor;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(t);
        if (!(size > 0) || c.a <= 0) continue;
        // The life fraction picks the frame: with 4 frames, 0.6 gives index 2. At exactly 1 the
        // product is 4, which the min brings back to 3.
        size_t image =
            usable > 1 ? std::min(usable - 1, static_cast<size_t>(t * static_cast<float>(usable))) : 0;
        if (usable == 0 || !textures[image]) continue;
        Vector2 n = textures[image]->NaturalSize();
        // The size is the width: a 64 x 32 image at size 2 is 1 unit high. Without a natural size
        // the particle is square.
        float h = n.x > 0 && n.y > 0 ? size * n.y / n.x : size;
        const Texture* tex = textures[image].get();
        if (p.rotation == 0) {
            // Whole pixels, so that the blit below is 1:1.
            int pw = static_cast<int>(std::lround(size * toPixels)),
                ph = static_cast<int>(std::lround(h * toPixels));
            // Less than half a pixel rounds to 0 and is skipped.
            if (pw < 1 || ph < 1) continue;
            tex = ladder.Get(textures[image], image, pw, ph);
            // Converted back from the rounded pixels, so the quad matches the sized copy: 20.4
            // pixels wide becomes 20.
            size = float(pw) / toPixels, h = float(ph) / toPixels;
        }
        // Read from the right: the box is centred on its pivot, rotated, moved to the particle's
        // position and only then taken to the view. Rotating after the move would swing the
        // particle around the origin.
        Affine2D m = space * Affine2D::Translate(p.position.x, p.position.y) * Affine2D::Rotate(p.rotation) *
                     WorldAssets::PivotBox({size, h}, {0.5f, 0.5f});
        r.PushTransform(m);
        r.DrawTexture(*tex, {0, 0, size, h}, {}, c);
        r.PopTransform();
    }
}
