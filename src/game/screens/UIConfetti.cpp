/*
 * Simulates and draws bursts of paper strips. Play appends pieces with random motion, Update ages
 * and moves them and drops the expired ones, and Draw turns the rest into one triangle list.
 * Positions stay in canvas units with y up until Draw scales and flips them.
 */
#include "game/screens/UIConfetti.h"

#include <array>
#include <cmath>

#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Air resistance: the share of the speed kept after one second.
constexpr float kDragPerSecond = 0.35f;

float Uniform(std::minstd_rand& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
} // namespace

void UIConfetti::Play() {
    // Seeding happens on the first burst only, so later bursts continue the random sequence and
    // differ from it.
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i) {
        Piece p;
        // With no tilt and a spread of 70 the angle lies between 20 and 160 degrees; a positive
        // tilt leans the burst to the right.
        float angle = (90 - tilt + Uniform(rng_, -spread, spread)) * kDegToRad;
        float speed = Uniform(rng_, speedMin, speedMax);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.rotation = Uniform(rng_, 0, 360);
        p.spin = Uniform(rng_, -540, 540);
        p.flutter = Uniform(rng_, 0, 6.28f);
        p.flutterSpeed = Uniform(rng_, 6, 14);
        p.color = palette.empty() ? color : palette[static_cast<size_t>(i) % palette.size()];
        pieces_.push_back(p);
    }
}

void UIConfetti::OnDisable() {
    pieces_.clear();
}

void UIConfetti::Update() {
    if (pieces_.empty()) return;
    float dt = Time::unscaledDeltaTime();
    // The power makes drag independent of frame rate: two steps of half a second each keep about
    // 0.59, together 0.35.
    float keep = std::pow(kDragPerSecond, dt);
    for (Piece& p : pieces_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity = p.velocity * keep;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
        p.flutter += p.flutterSpeed * dt;
    }
    std::erase_if(pieces_, [this](const Piece& p) { return p.age >= lifetime; });
}

void UIConfetti::Draw(const UIDrawContext& ctx, const Rect& screenRect) {
    if (pieces_.empty()) return;
    // Screen y grows downwards, so an origin.y of 1 lands on the top edge.
    const Vector2 from{screenRect.x + screenRect.width * origin.x,
                       screenRect.y + screenRect.height * (1 - origin.y)};
    std::vector<Vertex> vertices;
    vertices.reserve(pieces_.size() * 6);
    for (const Piece& p : pieces_) {
        // Fade over the last fifth of the life; a turning strip shows as a narrower one.
        float fadeStart = lifetime * 0.8f;
        // With a lifetime of 2.6 the fade starts at 2.08, and at 2.34 alpha is 1 - 0.26 / 0.52 =
        // 0.5.
        float alpha =
            p.age < fadeStart ? 1 : std::max(0.0f, 1 - (p.age - fadeStart) / (lifetime - fadeStart));
        Color c = p.color * color;
        c.a *= alpha;
        // The width swings between a quarter and the whole, so a strip seen edge-on never
        // vanishes.
        float hw = pieceSize.x * 0.5f * ctx.scale * (0.25f + 0.75f * std::fabs(std::cos(p.flutter)));
        float hh = pieceSize.y * 0.5f * ctx.scale;
        float r = p.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        Vector2 centre{from.x + p.position.x * ctx.scale, from.y - p.position.y * ctx.scale};
        std::array<Vector2, 4> corner{Vector2{-hw, -hh}, Vector2{hw, -hh}, Vector2{hw, hh}, Vector2{-hw, hh}};
        std::array<Vertex, 4> v;
        for (size_t i = 0; i < 4; ++i) {
            v[i].position = {centre.x + corner[i].x * cs - corner[i].y * sn,
                             centre.y + corner[i].x * sn + corner[i].y * cs};
            v[i].color = c;
        }
        // Two triangles share the diagonal from corner 0 to corner 2, which makes the six vertices
        // reserved per piece.
        for (size_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            vertices.push_back(v[i]);
    }
    ctx.renderer.DrawGeometry(nullptr, vertices);
}
