/*
 * Draws the UI into the offscreen renderer and looks at chosen pixels instead of comparing whole
 * pictures, so small changes in the artwork do not break the tests. A flat green game screen lies
 * beneath the ads: green in the result means that the game is visible there. Each test brings the
 * network to a state, takes a picture with Shot and samples it. The sampled points belong to the
 * 540 x 960 layout and have to move along with the parts they aim at.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Png.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "house_ad_fixture.h"

// Pictures of the cards as a player sees them, checked for their main parts; written as PNGs into
// $HOUSE_AD_SHOTS when set, to look at.
class HouseAdScreenshotTest : public HouseAdFixture {
  protected:
    // Draws onto black, which is neither green nor cream, so an area that was not drawn passes for
    // neither the game nor a card.
    PixelBuffer Shot(const std::string& name) {
        renderer_->BeginFrame(Color::black());
        UISystem::Current().Render(*renderer_);
        PixelBuffer pixels = renderer_->ReadPixels();
        if (const char* dir = std::getenv("HOUSE_AD_SHOTS")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(Png::Write(std::string(dir) + "/" + name + ".png", pixels));
        }
        return pixels;
    }
    // A game screen in a flat green, to see what the ads leave of it.
    void GameScreen() {
        GameObject* screen = GameObject::CreateUI("GameScreen");
        screen->AddComponent<CanvasScaler>();
        screen->AddComponent<Canvas>()->sortingOrder = 10;
        auto* bg = GameObject::CreateUI("Bg", screen);
        bg->rectTransform()->StretchToParent();
        bg->AddComponent<Image>()->color = Color::FromBytes(0, 200, 0);
    }
    // An exact match works because the screen is one flat colour. Green dimmed by a translucent
    // card would not match, so this finds uncovered pixels only.
    static bool Green(PixelBuffer::Pixel p) { return p.g == 200 && p.r == 0 && p.b == 0; }
    // A range rather than one colour, which leaves room for shading on the panel.
    static bool Cream(PixelBuffer::Pixel p) { return p.r > 230 && p.g > 215 && p.b > 180; }
};

TEST_F(HouseAdScreenshotTest, CardsCoverTheScreenAndShowTheirParts) {
    GameScreen();
    Start();
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    Wait(3.2);
    PixelBuffer inter = Shot("house_interstitial");
    // Samples every eighth pixel both ways, 120 rows of 68 points, so an uncovered patch of 8 x 8
    // pixels cannot slip through.
    int green = 0;
    for (int y = 0; y < 960; y += 8)
        for (int x = 0; x < 540; x += 8)
            green += Green(inter.At(x, y));
    EXPECT_EQ(green, 0) << "the game shows through the card";
    EXPECT_TRUE(Cream(inter.At(90, 700))) << "the card's cream panel, beside the picture";
    network_->Back();
    engine().Step();

    LoadReady(true);
    network_->ShowRewarded("Revival");
    Wait(4);
    PixelBuffer rewarded = Shot("house_rewarded_countdown");
    // The countdown bar is gold up to half way, its frame dark beyond.
    auto bar = [&](int x) { return rewarded.At(x, 960 - 76); };
    // 4 of the 8 seconds have passed, so the gold should end near the middle, x = 270. The points
    // 160 and 380 lie well to either side of it.
    EXPECT_GT(bar(160).r, 200);
    EXPECT_GT(bar(160).g, 150);
    EXPECT_LT(bar(380).g, 150);

    // The reward is still 4 s away, so the back key brings up the question and the card stays.
    network_->Back();
    engine().Step();
    PixelBuffer question = Shot("house_rewarded_question");
    EXPECT_TRUE(Cream(question.At(270, 400))) << "the question's panel";
    // Compares the same point before and after, which needs no knowledge of the button's colour.
    EXPECT_NE(question.At(150, 560), rewarded.At(150, 560)) << "the question's buttons";

    ClickOn("HouseAdGiveUp");
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    Wait(3.2);
    PixelBuffer skins = Shot("house_interstitial_skins");
    EXPECT_TRUE(Cream(skins.At(90, 700)));
}

TEST_F(HouseAdScreenshotTest, TheBannerTakesOnlyItsStrip) {
    GameScreen();
    Start();
    LoadReady(false);
    network_->ShowInterstitial("Pause_Home");
    Wait(3.2);
    // The full-screen card must be gone before the picture, or it would hide the green around the
    // strip.
    network_->Back();
    LoadReady(true);
    network_->LoadBanner(AdSdk::BannerPosition::Bottom);
    Wait(0.6);
    PixelBuffer shot = Shot("house_banner_bottom");
    const int strip = static_cast<int>(960 * 68.0 / 1280.0); // 51 px
    // Row 906 is 3 pixels above the strip and still shows the game. Row 935 is in its middle, and
    // the point at 5, 958 shows that it reaches the corner.
    EXPECT_TRUE(Green(shot.At(270, 960 - strip - 3)));
    EXPECT_FALSE(Green(shot.At(270, 960 - strip / 2)));
    EXPECT_FALSE(Green(shot.At(5, 958)));
}
