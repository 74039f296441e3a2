/*
 * Checks polygon triangulation and shape drawing by area, by sampled pixels and by comparing whole
 * frames. Triangulation is tested on its own by summing triangle areas; shapes are drawn white on
 * black, so that summed brightness gives the area covered. The last test draws one scene with
 * raster caching on and again with it off, and compares the two frames byte by byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/render/Shapes.h"
#include "engine/render/Triangulate.h"
#include "render_test_util.h"

namespace {
// Counts partially covered pixels by their brightness, so antialiased edges count fairly.
double LitArea(const PixelBuffer& img) {
    // Only red is read, so this suits white or grey drawing on black. A pixel at 128 adds about
    // 0.5.
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            sum += img.At(x, y).r / 255.0;
    return sum;
}

double TriangulatedArea(const std::vector<Vector2>& pts) {
    auto idx = TriangulatePolygon(pts);
    double area = 0;
    // Adding to i, rather than subtracting from the unsigned size, keeps the test right for an
    // empty list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector2 a = pts[idx[i]], b = pts[idx[i + 1]], c = pts[idx[i + 2]];
        // Half the absolute cross product is the triangle's area whatever its winding. Overlapping
        // triangles would count twice and push the sum above the polygon's area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

TEST(Triangulate, CoversExactlyThePolygon) {
    struct Case {
        const char* name;
        std::vector<Vector2> pts;
        double area;
    };
    std::vector<Vector2> star;
    // Ten points at 36 degree steps alternate between radius 10 and 4, starting at the top with
    // (0,-10).
    for (int i = 0; i < 10; ++i) {
        float a = i * 3.14159265f / 5, rad = i % 2 ? 4.0f : 10.0f;
        star.push_back({rad * std::sin(a), -rad * std::cos(a)});
    }
    // Seen from the centre the star is ten triangles with sides 10 and 4 and 36 degrees between
    // them: 20 * 0.588 is about 11.76 each, 117.6 in all.
    double starArea = 10 * 0.5 * 10 * 4 * std::sin(3.14159265 / 5);
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"square reversed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100},
        {"L shape", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64},
        {"collinear points", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"star", star, starArea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto idx = TriangulatePolygon(c.pts);
        // A polygon of n points needs at most n - 2 triangles, so a square gives up to 6 indices.
        // Fewer are accepted, because collinear points may be dropped.
        EXPECT_LE(idx.size(), (c.pts.size() - 2) * 3);
        EXPECT_NEAR(TriangulatedArea(c.pts), c.area, 1e-3 * c.area);
    }
    // Self-intersecting and degenerate input: bounded output, no hang.
    std::vector<Vector2> bow{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    EXPECT_LE(TriangulatePolygon(bow).size(), 6u);
    EXPECT_TRUE(TriangulatePolygon(std::vector<Vector2>{{0, 0}, {1, 1}}).empty());
}

// Gives each test its own 100 by 100 offscreen renderer with a black frame already begun, so a
// test can draw at once. A test that wants a second, clean picture has to call BeginFrame itself.
class ShapesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r = Renderer::CreateOffscreen(100, 100);
        r->BeginFrame(Color::black());
    }
    std::unique_ptr<Renderer> r;
};

TEST_F(ShapesTest, FilledShapesCoverTheirArea) {
    struct Case {
        const char* name;
        std::function<void(Renderer&)> draw;
        double area;
        double tolerance = 0.02; // software rasterisation widens slanted edges a little
    };
    const Color w = Color::white();
    // Expected areas come from geometry. Rounding four corners of radius 10 removes (4 - pi) *
    // 100, about 86, so the rounded rectangle keeps 4714 of 4800. At half alpha over black each
    // pixel has half the brightness, so the expected sum halves too.
    const Case cases[] = {
        {"circle",
         [&](Renderer& g) {
             Shapes::FillCircle(g, {50, 50}, 30, w);
         },
         3.14159 * 900},
        {"ring",
         [&](Renderer& g) {
             // The area is pi * (900 - 400), from the outer radius 30 and the inner radius 20.
             Shapes::FillRing(g, {50, 50}, 30, 20, w);
         },
         3.14159 * 500},
        {"quarter pie",
         [&](Renderer& g) {
             // An inner radius of 0 turns the ring segment into a pie: a quarter of pi * 1600.
             Shapes::FillArc(g, {50, 50}, 40, 0, 0, 90, w);
         },
         3.14159 * 400},
        {"rounded rect",
         [&](Renderer& g) {
             Shapes::FillRoundedRect(g, {10, 10, 80, 60}, 10, w);
         },
         80 * 60 - (4 - 3.14159) * 100},
        {"translucent rounded rect",
         [&](Renderer& g) {
             Shapes::FillRoundedRect(g, {10, 10, 80, 60}, 10, w.WithAlpha(0.5f));
         },
         (80 * 60 - (4 - 3.14159) * 100) / 2},
        {"rounded outline",
         [&](Renderer& g) {
             // The stroke lies inside the rectangle, so 5 on each side leaves a 70 by 50 hole and
             // 1300 lit pixels.
             Shapes::StrokeRoundedRect(g, {10, 10, 80, 60}, 0, 5, w);
         },
         80 * 60 - 70 * 50},
        {"thick line",
         [&](Renderer& g) {
             // The diagonal is 80 * sqrt(2), about 113 long, so the area is about 679. The wider
             // tolerance allows for two long slanted edges.
             Shapes::DrawLine(g, {10, 10}, {90, 90}, 6, w);
         },
         6 * 80 * std::sqrt(2), 0.08},
        {"concave polygon",
         [&](Renderer& g) {
             const Vector2 l[] = {{10, 10}, {90, 10}, {90, 40}, {40, 40}, {40, 90}, {10, 90}};
             Shapes::FillPolygon(g, l, w);
         },
         80 * 30 + 30 * 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r->BeginFrame(Color::black());
        c.draw(*r);
        // The extra 8 pixels are a fixed allowance on top of the relative one; the circle may be
        // off by about 57 + 8.
        EXPECT_NEAR(LitArea(r->ReadPixels()), c.area, c.tolerance * c.area + 8);
    }
}

TEST_F(ShapesTest, HolesAndNotchesStayEmpty) {
    Shapes::FillRing(*r, {50, 50}, 30, 20, Color::white());
    PixelBuffer img = r->ReadPixels();
    EXPECT_EQ(img.At(50, 50).r, 0);
    // This point is about 25 from the centre, between the radii 20 and 30.
    EXPECT_EQ(img.At(50, 25).r, 255);

    r->BeginFrame(Color::black());
    const Vector2 l[] = {{10, 10}, {90, 10}, {90, 40}, {40, 40}, {40, 90}, {10, 90}};
    Shapes::FillPolygon(*r, l, Color::white());
    img = r->ReadPixels();
    EXPECT_EQ(Coverage(img, 45, 45, 88, 88), 0.0); // the notch of the L
    EXPECT_GT(Coverage(img, 12, 12, 38, 88), 0.99);

    r->BeginFrame(Color::black());
    Shapes::FillRoundedRect(*r, {10, 10, 80, 60}, 15, Color::white());
    img = r->ReadPixels();
    // The corner's arc is centred on (25,25) with radius 15, and this pixel is about 19 away from
    // that centre.
    EXPECT_EQ(img.At(11, 11).r, 0); // cut corner
    EXPECT_EQ(img.At(50, 40).r, 255);
}

TEST_F(ShapesTest, GradientsRunBetweenTheirColours) {
    Shapes::FillRectGradient(*r, {0, 0, 50, 100}, Color::FromBytes(255, 0, 0), Color::FromBytes(0, 0, 255),
                             GradientDirection::Vertical);
    Shapes::FillRectGradient(*r, {50, 0, 50, 100}, Color::FromBytes(0, 0, 0), Color::FromBytes(0, 255, 0),
                             GradientDirection::Horizontal);
    PixelBuffer img = r->ReadPixels();
    // Samples sit just inside the ends, so the limits leave room for the first steps of the
    // gradient: row 1 of 100 should still have red near 251.
    EXPECT_GT(img.At(25, 1).r, 245);
    EXPECT_GT(img.At(25, 98).b, 245);
    EXPECT_NEAR(img.At(25, 50).r, 128, 8);
    EXPECT_LT(img.At(51, 50).g, 10);
    EXPECT_GT(img.At(98, 50).g, 245);

    r->BeginFrame(Color::black());
    Shapes::FillRadialGradient(*r, {50, 50}, 40, Color::white(), Color::white().WithAlpha(0));
    img = r->ReadPixels();
    EXPECT_GT(img.At(50, 50).r, 245);
    // Halfway along the radius of 40 the alpha is about a half, which over black gives a level
    // near 128.
    EXPECT_NEAR(img.At(70, 50).r, 128, 12);
    EXPECT_LT(img.At(89, 50).r, 12);
    EXPECT_EQ(img.At(95, 50).r, 0);
}
TEST_F(ShapesTest, CachedRastersMatchDirectDrawing) {
    // In software, shapes are rasterised once and blitted; the result must be what drawing
    // them directly gives, including soft edges over a background (straight alpha).
    auto scene = [](Renderer& g) {
        g.BeginFrame(Color(0.8f, 0.8f, 0.7f, 1));
        Shapes::FillCircle(g, {20.3f, 20.6f}, 15, Color(0.9f, 0.2f, 0.2f, 1));
        Shapes::FillRoundedRect(g, {40, 5, 50, 30}, 10, Color(0.1f, 0.1f, 0.4f, 0.5f));
        Shapes::FillArc(g, {20, 65}, 15, 8, 30, 250, Color(0.2f, 0.7f, 0.2f, 1));
        Shapes::FillRoundedRectGradient(g, {40, 50, 55, 30}, 8, Color(1, 0.8f, 0.2f, 1),
                                        Color(0.9f, 0.3f, 0.1f, 1), GradientDirection::Vertical);
        Shapes::FillRadialGradient(g, {70, 88}, 10, Color::white(), Color::white().WithAlpha(0));
        return g.ReadPixels();
    };
    PixelBuffer cached = scene(*r);
    // Proves that the first scene filled the cache; otherwise the checks below would only compare
    // direct drawing with itself.
    EXPECT_GT(r->RasterBytes(), 0u);
    PixelBuffer again = scene(*r); // from the cache this time
    EXPECT_EQ(again.rgba, cached.rgba);
    r->SetRasterCaching(false);
    PixelBuffer direct = scene(*r);
    int differing = 0;
    double total = 0;
    for (size_t i = 0; i < direct.rgba.size(); ++i) {
        // Every channel byte is compared, alpha included, which makes 40,000 values for this
        // frame.
        int d = std::abs(int(direct.rgba[i]) - int(cached.rgba[i]));
        total += d;
        if (d > 100) ++differing;
    }
    EXPECT_LT(total / direct.rgba.size(), 1.5); // on average well under one level in 255
    EXPECT_LT(differing, 40);                   // a few edge pixels may snap differently
}
} // namespace
