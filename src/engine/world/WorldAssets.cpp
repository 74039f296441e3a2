/*
 * Turns asset paths into files and image sizes, and supplies the matrices and boxes that renderers
 * draw and cull with. Resolved paths and sizes sit in one shared memo, emptied when the engine
 * generation changes. An ImageRef keeps its own copy of one path on top of that and refreshes it
 * on a new generation or a different path.
 */
#include "engine/world/WorldAssets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/loop/Engine.h"
#include "engine/render/SvgSize.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/world/RenderSystem.h"

namespace fs = std::filesystem;

namespace {
uint64_t Generation() {
    Engine* e = Engine::Current();
    return e ? e->generation() : 0;
}

// Search paths and files may change with a new engine: the memo lasts for one.
struct Memo {
    uint64_t generation = ~0ull;
    std::unordered_map<std::string, std::string> paths;
    std::unordered_map<std::string, Vector2> sizes;
};

Memo& M() {
    static Memo m;
    if (m.generation != Generation()) {
        m.paths.clear();
        m.sizes.clear();
        m.generation = Generation();
    }
    return m;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

// Width and height from a PNG's header, without decoding it.
Vector2 PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    // The 24 bytes reach past the signature and chunk header to the width at byte 16 and the
    // height at byte 20, both big-endian. A shorter file gives {0, 0}.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {};
    if (h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {};
    auto be = [&](int at) {
        return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) | h[at + 3];
    };
    return {float(be(16)), float(be(20))};
}
} // namespace

namespace WorldAssets {

const std::string& ResolveImage(const std::string& assetPath) {
    auto& memo = M();
    auto it = memo.paths.find(assetPath);
    if (it != memo.paths.end()) return it->second;
    std::string full = assetPath;
    if (auto found = Resources::Resolve(assetPath, {".svg", ".png", ".jpg", ""})) {
        full = *found;
    } else {
        std::error_code ec;
        if (fs::path(assetPath).is_absolute() && fs::is_regular_file(assetPath, ec)) full = assetPath;
    }
    // References to unordered_map values survive later inserts, so the returned string stays valid
    // until the memo is cleared for another generation.
    return memo.paths.emplace(assetPath, std::move(full)).first->second;
}

Vector2 NaturalSize(const std::string& assetPath) {
    if (assetPath.empty()) return {};
    const std::string& full = ResolveImage(assetPath);
    // With a render system its texture cache answers; the code below serves when there is none,
    // and reads the files itself.
    if (auto* rs = RenderSystem::Current()) return rs->textures().NaturalSize(full);
    auto& memo = M();
    if (auto it = memo.sizes.find(full); it != memo.sizes.end()) return it->second;
    Vector2 size;
    std::string ext = fs::path(full).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".svg") {
        if (auto s = SvgIntrinsicSize(ReadAll(full))) size = *s;
    } else if (ext == ".png") {
        size = PngSize(full);
    }
    // Failures are stored too, as {0, 0}, so an unreadable file isn't opened again in this
    // generation.
    memo.sizes.emplace(full, size);
    return size;
}

Affine2D ObjectMatrix(const Transform& t) {
    Vector3 p = t.position(), s = t.lossyScale();
    return Affine2D::Translate(p.x, p.y) * Affine2D::Rotate(t.eulerAngles().z) * Affine2D::Scale(s.x, s.y);
}

Affine2D PivotBox(Vector2 size, Vector2 pivot) {
    // The -1 flips y: for size 2 by 4 and pivot (0.5, 0.5), the box's top-left (0, 0) maps to (-1,
    // 2) and its bottom-right (2, 4) to (1, -2).
    return {1, 0, 0, -1, -pivot.x * size.x, (1 - pivot.y) * size.y};
}

Rect MapBounds(const Affine2D& m, const Rect& box) {
    Vector2 c[4] = {m.Apply({box.x, box.y}), m.Apply({box.xMax(), box.y}), m.Apply({box.x, box.yMax()}),
                    m.Apply({box.xMax(), box.yMax()})};
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (Vector2 p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlaps(const Rect& a, const Rect& b) {
    // Inclusive, so boxes that only touch at an edge count as overlapping.
    return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}

} // namespace WorldAssets

const std::string& ImageRef::Resolve(const std::string& assetPath) {
    uint64_t g = Generation();
    if (g != generation_ || assetPath != asset_) {
        asset_ = assetPath;
        full_ = WorldAssets::ResolveImage(assetPath);
        generation_ = g;
    }
    return full_;
}
