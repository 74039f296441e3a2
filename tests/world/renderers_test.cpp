/*
 * Draws sprites, tiles, shapes and skeletons and checks the pixels that come out. The camera has
 * size 1 on a 200 x 200 screen, so world (x, y) lands at pixel (100 + 100x, 100 - 100y): world y
 * points up while rows count down. Tests write the small images they need, set fields on a
 * renderer and call Frame for a new picture, which shows the fields as they are then. Where an
 * area matters, ExpectBox checks both the inside and the surroundings, so a picture that is too
 * large fails as well as one that is too small.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/world/Renderer2D.h"
#include "engine/world/ShapeRenderer.h"
#include "engine/world/SkeletonRenderer.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TiledRenderer.h"
#include "world/world_fixture.h"

namespace {
class RenderersTest : public WorldTest {
  protected:
    // Size 1 gives 100 screen pixels per unit, the same as the sprites' scale, so one image pixel
    // covers one screen pixel.
    void SetUp() override { MakeCamera(1); }

    SpriteRenderer* Sprite(const std::string& path, Vector2 at = {}, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create("sprite", parent);
        // The position is local: under a parent with scale 2, an offset of 0.25 becomes half a
        // unit.
        go->transform().localPosition({at.x, at.y, 0});
        return go->AddComponent<SpriteRenderer>(path);
    }

    // The box [x0, x1) x [y0, y1) is filled with `pred` and a 3-pixel ring around it is not.
    static void ExpectBox(const PixelBuffer& img, int x0, int y0, int x1, int y1,
                          const std::function<bool(Px)>& pred) {
        // Leaves out a 2-pixel border, and the ring starts a pixel outside, so blended edges do
        // not decide the result.
        EXPECT_GT(Coverage(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2, pred), 0.97) << "inside " << x0 << "," << y0;
        double ring = 0;
        int n = 0;
        // The strips above, below, left and right of the box, in that order. The first two include
        // the corners.
        for (auto [a, b, c, d] : {std::array<int, 4>{x0 - 4, y0 - 4, x1 + 4, y0 - 1},
                                  {x0 - 4, y1 + 1, x1 + 4, y1 + 4},
                                  {x0 - 4, y0, x0 - 1, y1},
                                  {x1 + 1, y0, x1 + 4, y1}}) {
            // Clipped to the picture. For the box 0, 100 to 100, 200 the left and bottom strips
            // fall outside and come out as 0, so the top and right ones alone count.
            int w = std::max(0, std::min(c, kSize) - std::max(a, 0)),
                h = std::max(0, std::min(d, kSize) - std::max(b, 0));
            if (w * h == 0) continue;
            // Coverage gives a share, so it is weighted by the strip's area. Otherwise a short
            // strip would count as much as a long one.
            ring +=
                Coverage(img, std::max(a, 0), std::max(b, 0), std::min(c, kSize), std::min(d, kSize), pred) *
                w * h;
            n += w * h;
        }
        // No strip is left when the box reaches all four edges, and the division would then be by
        // zero.
        if (n) {
            EXPECT_LT(ring / n, 0.03) << "outside " << x0 << "," << y0;
        }
    }
};
} // namespace

TEST_F(RenderersTest, SpriteLandsWhereTheCameraPutsItsTransform) {
    // 50 x 50 pixels at 100 pixels per unit: half a unit square.
    const std::string red = SolidPng("img/red", 50, 50, kRed);
    struct Case {
        const char* name;
        Vector2 position, pivot, size;
        float scale, rotation;
        int x0, y0, x1, y1;
    };
    // An empty size means the image's natural size. In the parent case, -0.25 * 2 puts the centre
    // at pixel (50, 150), and the half-unit sprite grows to 100 pixels, which gives 0 to 100
    // across and 100 to 200 down. The quarter turn swaps the 100 x 50 box to 50 x 100.
    const Case cases[] = {
        {"centred pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, 1, 0, 125, 25, 175, 75},
        {"bottom-left pivot", {0, 0}, {0, 0}, {}, 1, 0, 100, 50, 150, 100},
        {"parent scale 2", {-0.25f, -0.25f}, {0.5f, 0.5f}, {}, 2, 0, 0, 100, 100, 200},
        {"explicit size", {0, 0}, {0.5f, 0.5f}, {1, 0.5f}, 1, 0, 50, 75, 150, 125},
        {"quarter turn", {0, 0}, {0.5f, 0.5f}, {1, 0.5f}, 1, 90, 75, 50, 125, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        parent->transform().localScale({c.scale, c.scale, 1});
        SpriteRenderer* s = Sprite(red, c.position, parent);
        s->pivot = c.pivot;
        s->size = c.size;
        s->transform().localEulerAngles({0, 0, c.rotation});
        ExpectBox(Frame(), c.x0, c.y0, c.x1, c.y1, IsRed);
        // The sprite is a child and goes with its parent, so it cannot cover the next case.
        Destroy(parent);
        engine().Step();
    }
}

TEST_F(RenderersTest, SpriteKeepsTheImageUprightAndFlipsOnRequest) {
    // Top half red, bottom half blue; left third green.
    const std::string img = WritePng("img/quad", 60, 60, [](int x, int y) {
        return x < 20 ? kGreen : y < 30 ? kRed : kBlue;
    });
    SpriteRenderer* s = Sprite(img);
    PixelBuffer f = Frame();
    // The image covers pixels 70 to 130 both ways. (110, 80) is its column 40, row 10, which is
    // red; (75, 100) is column 5, in the green third.
    EXPECT_TRUE(IsRed(f.At(110, 80))); // top of the image at the top of the screen
    EXPECT_TRUE(IsBlue(f.At(110, 120)));
    EXPECT_TRUE(IsGreen(f.At(75, 100)));
    s->flipX = true;
    f = Frame();
    // Mirrored, the green third lies at 110 to 130, and x 90 now shows column 40 or so, clear of
    // the green.
    EXPECT_TRUE(IsGreen(f.At(125, 100)));
    EXPECT_TRUE(IsRed(f.At(90, 80)));
    s->flipY = true;
    f = Frame();
    EXPECT_TRUE(IsBlue(f.At(90, 80)));
}

TEST_F(RenderersTest, SortingLayerThenOrderThenCreationDecideOverlap) {
    const std::string red = SolidPng("img/red", 40, 40, kRed), blue = SolidPng("img/blue", 40, 40, kBlue);
    // The red one is created first and both are kept for all cases, so creation order favours blue
    // whenever layer and order are equal.
    SpriteRenderer* a = Sprite(red);
    SpriteRenderer* b = Sprite(blue);
    struct Case {
        const char* name;
        const char* layerA;
        int orderA;
        const char* layerB;
        int orderB;
        bool redOnTop;
    };
    const Case cases[] = {
        {"same layer and order: created later on top", "Default", 0, "Default", 0, false},
        {"higher order on top", "Default", 3, "Default", 1, true},
        {"layer beats order", "Foreground", -5, "Default", 10, true},
        {"background below default", "Background", 100, "Default", 0, false},
        {"effects above foreground", "Effects", 0, "Foreground", 50, true},
        {"unknown layer sorts as default", "Nonsense", 1, "Default", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->sortingLayerName = c.layerA, a->sortingOrder = c.orderA;
        b->sortingLayerName = c.layerB, b->sortingOrder = c.orderB;
        Px centre = Frame().At(100, 100);
        // Both colours are checked, so a blend or an empty centre fails too.
        EXPECT_EQ(IsRed(centre), c.redOnTop);
        EXPECT_EQ(IsBlue(centre), !c.redOnTop);
    }
}

TEST_F(RenderersTest, SortingGroupOrdersItsSubtreeAsOneUnit) {
    const std::string red = SolidPng("img/red", 40, 40, kRed), blue = SolidPng("img/blue", 40, 40, kBlue),
                      green = SolidPng("img/green", 20, 20, kGreen);
    GameObject* character = GameObject::Create("character");
    auto* group = character->AddComponent<SortingGroup>();
    // Stands for the whole subtree against outsiders. The members' own orders, such as -100,
    // matter just among themselves.
    group->sortingOrder = 5;
    SpriteRenderer* body = Sprite(red, {}, character);
    body->sortingOrder = -100;
    SpriteRenderer* badge = Sprite(green, {}, character);
    badge->sortingOrder = -101; // below the body inside the group
    SpriteRenderer* outsider = Sprite(blue);
    outsider->sortingOrder = 0;

    PixelBuffer f = Frame();
    EXPECT_TRUE(IsRed(f.At(100, 100))); // the group's order 5 beats the outsider's 0
    badge->sortingOrder = 0;
    // Raising the badge from -101 to 0 puts it above the body's -100 inside the group.
    EXPECT_TRUE(IsGreen(Frame().At(100, 100)));
    group->sortingOrder = -1;
    // At -1 the whole group falls behind the outsider's 0, even the badge, whose own order is also
    // 0.
    EXPECT_TRUE(IsBlue(Frame().At(100, 100)));
    group->enabled(false); // members sort on their own again: body -100, badge 0 vs outsider 0 created later
    EXPECT_TRUE(IsBlue(Frame().At(100, 100)));
    outsider->sortingOrder = -1;
    // With the group off, the badge's 0 beats the outsider's -1, while the body at -100 lies below
    // both.
    EXPECT_TRUE(IsGreen(Frame().At(100, 100)));
}

TEST_F(RenderersTest, OnlyActiveEnabledRenderersInViewAndCullingMaskDraw) {
    const std::string red = SolidPng("img/red", 40, 40, kRed);
    SpriteRenderer* s = Sprite(red);
    EXPECT_TRUE(IsRed(Frame().At(100, 100)));
    EXPECT_TRUE(s->isVisible());
    s->enabled(false);
    EXPECT_TRUE(IsDark(Frame().At(100, 100)));
    s->enabled(true);
    s->gameObject().SetActive(false);
    EXPECT_TRUE(IsDark(Frame().At(100, 100)));
    s->gameObject().SetActive(true);
    s->gameObject().layer = 5;
    // A mask bit lets the layer of that number through. Clearing bit 5 hides the sprite's layer
    // and leaves the other layers on.
    Camera::main()->cullingMask = ~(1u << 5);
    EXPECT_TRUE(IsDark(Frame().At(100, 100)));
    Camera::main()->cullingMask = ~0u;
    s->transform().localPosition({5, 0, 0}); // off screen
    // isVisible reports on the last drawn frame, so a frame has to follow the move. Five units
    // right is pixel 600, far beyond the edge at 200.
    Frame();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(rendering().worldDrawCount(), 0);
    Destroy(&s->gameObject());
    // Back to the centre, where the sprite would show if the destroyed object were still drawn.
    s->transform().localPosition({0, 0, 0});
    EXPECT_TRUE(IsDark(Frame().At(100, 100))); // destroyed this frame: already gone from view
}

TEST_F(RenderersTest, MissingImageDrawsMagentaAndLogsOnce) {
    LogCapture log;
    SpriteRenderer* s = Sprite("art/nowhere/ghost");
    // Without an image there is no natural size, so one unit square stands in, which gives the
    // 100-pixel box below.
    EXPECT_EQ(s->drawSize(), Vector2(1, 1));
    PixelBuffer f;
    // Several frames, to show that the message comes once and not with each drawing.
    for (int i = 0; i < 3; ++i)
        f = Frame();
    ExpectBox(f, 50, 50, 150, 150, IsMagenta);
    EXPECT_EQ(log.Count("art/nowhere/ghost"), 1);
}

TEST_F(RenderersTest, GameArtResolvesByAssetPathAtItsNaturalSize) {
    // A path to the game's own art, not to an image written by the test, so this also needs that
    // file to be found.
    SpriteRenderer* s = Sprite("art/battle/meteor_rocky");
    EXPECT_NEAR(s->drawSize().x, 1.28f, 1e-4); // 128 pixels at 100 per unit
    PixelBuffer f = Frame();
    Px rock = f.At(100, 100);
    EXPECT_FALSE(IsMagenta(rock));
    EXPECT_TRUE(NotBlack(rock));
    EXPECT_TRUE(IsDark(f.At(5, 5)));
}

TEST_F(RenderersTest, TiledOffsetScrollsTheTexture) {
    // 20 x 20 tiles (0.2 units): left half red, right half blue, top row band green.
    const std::string tile = WritePng("img/tile", 20, 20, [](int x, int y) {
        return y < 5 ? kGreen : x < 10 ? kRed : kBlue;
    });
    GameObject* go = GameObject::Create("backdrop");
    auto* t = go->AddComponent<TiledRenderer>(tile);
    // Fills the whole screen, so the tiles start at pixel 0 and repeat every 20 pixels.
    t->size = {2, 2};
    EXPECT_EQ(t->drawTileSize(), Vector2(0.2f, 0.2f));
    struct Case {
        Vector2 offset;
        int x, y;
        bool (*expect)(Px);
    };
    // Offsets count in tiles. At x 45 the tile's column is 45 - 40 = 5, which is red; half a tile
    // adds 10 and gives column 15, which is blue. The green band at rows 40 to 44 moves to 45 to
    // 49 with 0.25 and to 35 to 39 with -0.25, so rows 47 and 37 lie inside it.
    const Case cases[] = {
        {{0, 0}, 45, 10, IsRed},        {{0, 0}, 55, 10, IsBlue},
        {{0, 0}, 45, 42, IsGreen},      {{0.5f, 0}, 45, 10, IsBlue}, // half a tile: the picture moved left
        {{1.5f, 0}, 45, 10, IsBlue},                                 // whole tiles do not matter
        {{0, 0.25f}, 45, 47, IsGreen}, // a quarter tile: the green band moved down by 5 pixels
        {{0, -0.25f}, 45, 37, IsGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << " at " << c.x << "," << c.y);
        t->mainTextureOffset = c.offset;
        EXPECT_TRUE(c.expect(Frame().At(c.x, c.y)));
    }
}

TEST_F(RenderersTest, ShapesFillTheirOutlineWithSolidOrGradientColour) {
    GameObject* go = GameObject::Create("shape");
    auto* s = go->AddComponent<ShapeRenderer>();
    s->shape = ShapeType::Circle;
    s->radius = 0.5f;
    s->color = Color(0, 1, 0);
    PixelBuffer f = Frame();
    EXPECT_TRUE(IsGreen(f.At(100, 100)));
    // 45 pixels above the centre, just within the radius of 50. The next point is 40 pixels off
    // both ways, about 57 from the centre, so it is outside.
    EXPECT_TRUE(IsGreen(f.At(100, 55)));
    EXPECT_TRUE(IsDark(f.At(60, 60))); // outside the circle, inside its box

    s->shape = ShapeType::RoundedBox;
    s->size = {1, 1};
    s->fill = ShapeFill::VerticalGradient;
    s->color = Color(1, 0, 0);
    s->gradientColor = Color(0, 0, 1);
    f = Frame();
    // The box spans rows 50 to 150. The main colour is at the top and the gradient colour at the
    // bottom.
    EXPECT_TRUE(IsRed(f.At(100, 52)));
    EXPECT_TRUE(IsBlue(f.At(100, 148)));

    s->shape = ShapeType::Polygon;
    s->fill = ShapeFill::Solid;
    s->points = {{0, 0}, {0.8f, 0}, {0, 0.8f}}; // y up: a triangle above and right of the centre
    // Moves the corners to (0.1, 0.1), (0.9, 0.1) and (0.1, 0.9). Pixel (120, 80) is world (0.2,
    // 0.2), inside; (120, 120) lies below the base and (175, 25) beyond the slanted side.
    s->offset = {0.1f, 0.1f};
    f = Frame();
    EXPECT_TRUE(IsRed(f.At(120, 80)));
    EXPECT_TRUE(IsDark(f.At(120, 120)));
    EXPECT_TRUE(IsDark(f.At(175, 25)));
}

TEST_F(RenderersTest, SkeletonItemsAreTexturedQuadsUnderTheirMatrices) {
    // Skeleton data is cached beyond a single test, so the cache is cleared here for a fresh load
    // and again at the end, to keep this rig out of later tests.
    SkeletonData::ClearCache();
    SolidPng("img/block", 40, 20, kGreen);
    // The arm bone sits 50 pixels from the root, which is 0.5 units at 100 pixels per unit. The
    // pivot (20, 10) is the middle of the 40 x 20 image, so the block is centred on the bone.
    assets_.Write("skel/block.json", R"({"pixelsPerUnit": 100,
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 50}],
      "slots": [{"name": "arm", "bone": "arm", "attachment": "b"}],
      "skins": {"default": {"arm": {"b": {"image": "img/block", "width": 40, "height": 20, "pivotX": 20, "pivotY": 10}}}},
      "animations": {"idle": {}}})");
    GameObject* go = GameObject::Create("hero");
    go->AddComponent<SkeletonAnimation>("skel/block");
    auto* r = go->AddComponent<SkeletonRenderer>();
    // The block is centred half a unit right of the object: 40 x 20 pixels around (150, 100).
    ExpectBox(Frame(), 130, 90, 170, 110, IsGreen);
    EXPECT_NEAR(r->bounds().center().x, 0.5f, 1e-4);
    go->transform().localEulerAngles({0, 0, 90}); // the arm now points up
    // The turn moves the block's centre from (0.5, 0) to (0, 0.5), pixel (100, 50), and makes it
    // 20 wide and 40 high.
    ExpectBox(Frame(), 90, 30, 110, 70, IsGreen);
    // An alpha of 0 makes the whole skeleton invisible, checked at the block's turned place.
    r->color = Color(1, 1, 1, 0);
    EXPECT_TRUE(IsDark(Frame().At(100, 50)));
    SkeletonData::ClearCache();
}
