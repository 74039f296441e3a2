/*
 * Checks screen captures and UI tweens against a small offscreen UI. Captures are requested first
 * and delivered later, once a frame has been drawn, through callbacks that fill local variables.
 * Without a renderer the same requests must report failure straight away. Tweens are driven by
 * stepping the engine for fixed times, which makes their halfway and final values predictable.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScreenCapture.h"
#include "engine/ui/UITweens.h"
#include "ui_fixture.h"

class UiCaptureTest : public UiFixture {
  protected:
    // Draws and then serves the waiting captures. Served before Render, they would read a frame
    // that holds only the clear colour.
    void Frame() {
        renderer_->BeginFrame(Color::black());
        UISystem::Current().Render(*renderer_);
        ScreenCapture::ProcessPending(*renderer_);
    }
};

TEST_F(UiCaptureTest, CapturesTheFinishedFrameAsPixelsPngAndTexture) {
    GameObject* canvas = MakeCanvas();
    // Canvas units are half a pixel here and count up from the bottom, so the box covers pixels 0
    // to 200 both ways from the top-left. (100, 100) is inside it and (300, 100) is not.
    MakeBox(canvas, "Red", {0, 1520, 400, 400}, Color::red());
    PixelBuffer pixels;
    std::shared_ptr<Texture> texture;
    bool wrote = false;
    std::string path = dir_.path() + "/shot.png";
    ScreenCapture::CaptureScreenshotIntoPixels([&](const PixelBuffer& p) { pixels = p; });
    ScreenCapture::CaptureScreenshotAsTexture([&](std::shared_ptr<Texture> t) { texture = std::move(t); });
    ScreenCapture::CaptureScreenshot(path, [&](bool ok) { wrote = ok; });
    // The requests only queue up. Their callbacks write to locals by reference, so Frame must run
    // before this test returns.
    EXPECT_EQ(ScreenCapture::PendingCount(), 3);
    Frame();
    EXPECT_EQ(ScreenCapture::PendingCount(), 0);
    ASSERT_EQ(pixels.width, 540);
    EXPECT_EQ(pixels.At(100, 100).r, 255);
    EXPECT_EQ(pixels.At(300, 100).r, 0);
    ASSERT_TRUE(wrote);
    auto png = Png::Read(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->At(100, 100), pixels.At(100, 100));

    // The captured texture shows again in a RawImage.
    ASSERT_TRUE(texture);
    // With the box gone after a step, red at the same place can only come from the captured
    // texture.
    Destroy(GameObject::Find("Red"));
    engine().Step();
    auto* raw = MakeRect(canvas, "Shot", {0, 0, 1080, 1920})->AddComponent<RawImage>();
    raw->texture = texture;
    PixelBuffer again = Draw();
    EXPECT_EQ(again.At(100, 100).r, 255);
}

TEST_F(UiCaptureTest, WithoutARendererCapturesFailAtOnce) {
    // Takes the renderer away, so no later frame could ever answer the requests.
    UISystem::Current().Detach();
    LogCapture log;
    int results = 0;
    bool ok = true;
    ScreenCapture::CaptureScreenshot(dir_.path() + "/none.png", [&](bool r) { ok = r, ++results; });
    // Adds 1 only for an empty buffer. A total of 2 therefore means that both callbacks ran during
    // the calls and that the second got no pixels.
    ScreenCapture::CaptureScreenshotIntoPixels([&](const PixelBuffer& p) { results += p.Empty(); });
    EXPECT_EQ(results, 2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ScreenCapture::PendingCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ScreenCapture"));
}

TEST_F(UiCaptureTest, UiTweensReachTheirTargetAndDieWithTheirObject) {
    GameObject* canvas = MakeCanvas();
    Image* image = MakeBox(canvas, "Bar", {0, 0, 400, 100});
    auto* group = image->gameObject().AddComponent<CanvasGroup>();
    image->type = Image::Type::Filled;
    Tweens::DOFade(*group, 0.25f, 0.5f);
    Tweens::DOFillAmount(*image, 2.0f, 0.5f); // beyond full: stops at full
    image->fillAmount = 0;
    Tweens::DOColor(*image, Color::red(), 0.5f)->SetEase(Ease::Linear);
    engine().StepSeconds(0.25);
    EXPECT_GT(group->alpha, 0.25f);
    EXPECT_LT(group->alpha, 1.0f);
    // Half of a linear 0.5 s tween from white to red, so green has gone from 1 to 0.5. The fade
    // sets no ease, hence only its bounds are checked.
    EXPECT_NEAR(image->color.g, 0.5f, 0.05f);
    engine().StepSeconds(0.5);
    // 0.75 s in total is past the 0.5 s duration, and by then the values must be exactly on
    // target, with no overshoot left.
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
    EXPECT_EQ(image->color, Color::red());

    // Lasts 1 s, so it is still running when its object is destroyed.
    Tweens::DOFade(*image, 0, 1);
    EXPECT_TRUE(Tween::IsTweening(static_cast<const void*>(image)));
    Destroy(&image->gameObject());
    engine().StepSeconds(0.1);
    // The image is gone by now; its address serves only as a key and is not read through.
    EXPECT_FALSE(Tween::IsTweening(static_cast<const void*>(image)));
}
