// The gallery scene through the whole runtime, headless: it must draw every widget, not a blank
// or placeholder-magenta frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/Content.h"
#include "engine/render/Png.h"
#include "support/engine_fixture.h"

TEST(GalleryScene, RendersAVariedFrameWithoutPlaceholders) {
    TempDir dir;
    RegisterContent();
    EngineOptions o = TestEngineOptions(dir.path());
    o.rootScene = "DeveloperRoot"; // as the app runs developer scenes
    o.extraScene = "gallery";
    std::string shot = dir.path() + "/gallery.png";
    o.screenshots.emplace_back(shot, 1.0);
    // Declared outside the block below, so it also catches what the engine logs while shutting
    // down.
    LogCapture log;
    {
        Engine engine(o);
        AttachRuntimeSystems(engine);
        // Runs past the 1.0 second mark at which the screenshot is due; the engine is then
        // destroyed before the file is read.
        engine.StepSeconds(1.2);
    }
    ASSERT_TRUE(std::filesystem::exists(shot));
    auto png = Png::Read(shot);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 540);
    EXPECT_EQ(png->height, 960);
    std::set<uint32_t> colours;
    int magenta = 0;
    // Every fourth pixel each way is enough: 135 by 240 samples.
    for (int y = 0; y < png->height; y += 4)
        for (int x = 0; x < png->width; x += 4) {
            auto p = png->At(x, y);
            // Keeps the top five bits of each channel, so close shades count once: red 250 and 255
            // both become 31. Small differences in shade alone therefore add little to the count.
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
            if (p.r > 240 && p.g < 16 && p.b > 240) ++magenta;
        }
    EXPECT_GT(colours.size(), 200u) << "a gallery frame has many colours";
    EXPECT_EQ(magenta, 0) << "no missing image";
    EXPECT_EQ(log.CountLevel(LogLevel::Exception), 0);
    EXPECT_FALSE(log.Contains("cannot load"));
}
