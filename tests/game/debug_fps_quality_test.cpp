// The frame counter and its readout, and the quality level with its resolution factor.
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/RenderSystem.h"
#include "game/ui/debug/FPSCounter.h"
#include "game/ui/debug/FPSDisplay.h"
#include "game/ui/debug/QualityManager.h"
#include "game/ui/localization/UILocalizedText.h"
#include "support/engine_fixture.h"

namespace {
// Shared by the threshold lists and the expected label colours, so both sides compare the same
// values.
const Color kGreen = Color::FromBytes(0, 200, 0), kYellow = Color::FromBytes(220, 200, 0),
            kRed = Color::FromBytes(200, 0, 0);

class FPSTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        GameObject* go = GameObject::CreateUI("FPS");
        // Kept inactive until the labels and thresholds are set, so the components find them in
        // place when they wake.
        go->SetActive(false);
        counter = go->AddComponent<FPSCounter>();
        display = go->AddComponent<FPSDisplay>();
        for (Ref<Text>* label : {&display->highestFPSLabel, &display->averageFPSLabel,
                                 &display->lowestFPSLabel, &display->currentFPSLabel})
            *label = GameObject::CreateUI("Label", go)->AddComponent<Text>();
        // Ordered from the highest threshold down, ending at 0 so that a reading of zero still
        // finds a colour.
        display->coloring = {{kGreen, 55}, {kYellow, 30}, {kRed, 0}};
        go->SetActive(true);
    }
    // One frame at `fps`, `at` seconds of real time after start.
    void Frame(double fps, double at) {
        // Delta and time are passed in by hand, so readings do not depend on how fast the test
        // runs. The counter goes first because the display shows what it has computed.
        counter->Tick(static_cast<float>(1.0 / fps), at);
        display->LateUpdate();
    }
    FPSCounter* counter = nullptr;
    FPSDisplay* display = nullptr;
};

TEST_F(FPSTest, TheLowestReadsZeroUntilTheBufferHasGoneRound) {
    double t = 0;
    // One slot short of the 60 the buffer holds. The empty slot counts as 0, which makes the
    // lowest 0 and pulls the average down to about 59 * 60 / 60 = 59.
    for (int i = 0; i < 59; ++i)
        Frame(60, t += 1.0 / 60);
    EXPECT_EQ(counter->LowestFPS, 0);
    EXPECT_EQ(display->lowestFPSLabel->text, "00");
    EXPECT_EQ(display->lowestFPSLabel->color, kRed);
    EXPECT_LT(counter->AverageFPS, 60);
    // The sixtieth frame fills the last empty slot, so the lowest and the average both reach 60.
    Frame(60, t += 1.0 / 60);
    EXPECT_EQ(counter->LowestFPS, 60);
    EXPECT_EQ(counter->AverageFPS, 60);
    EXPECT_EQ(display->lowestFPSLabel->text, "60");
    EXPECT_EQ(display->lowestFPSLabel->color, kGreen);
}

TEST_F(FPSTest, ReadingsAboveNinetyNineShowNinetyNineButPickTheirColourUnclamped) {
    // Goes in front to keep the thresholds descending: 110, 55, 30, 0.
    display->coloring.insert(display->coloring.begin(), {Color::white(), 110});
    double t = 0;
    // 120 frames of 1/120 s make one second, long enough for the half-second count to be
    // completed: 60 frames / 0.5 s = 120.
    for (int i = 0; i < 120; ++i)
        Frame(120, t += 1.0 / 120);
    EXPECT_EQ(counter->HighestFPS, 120);
    EXPECT_EQ(counter->CurentFPS, 120) << "60 frames in the half-second period";
    EXPECT_EQ(display->currentFPSLabel->text, "99");
    EXPECT_EQ(display->highestFPSLabel->text, "99");
    // The raw 120 passes the 110 threshold and gives white; the clamped 99 would have stopped at
    // 55 and given green.
    EXPECT_EQ(display->currentFPSLabel->color, Color::white());
}

TEST_F(FPSTest, FourColoursGiveTheLabelsTheirFirstColoursAndAResizedRangeStartsOver) {
    GameObject* go = GameObject::CreateUI("FPS2");
    go->SetActive(false);
    auto* d = go->AddComponent<FPSDisplay>();
    d->highestFPSLabel = GameObject::CreateUI("H", go)->AddComponent<Text>();
    d->currentFPSLabel = GameObject::CreateUI("C", go)->AddComponent<Text>();
    // With four entries the colours go out by position before a reading arrives: the highest label
    // takes entry 0 and the current label entry 3. The average and lowest labels are left unset,
    // which the display has to tolerate.
    d->coloring = {{kGreen, 99}, {kYellow, 98}, {kRed, 97}, {Color::white(), 96}};
    go->SetActive(true);
    EXPECT_EQ(d->highestFPSLabel->color, kGreen);
    EXPECT_EQ(d->currentFPSLabel->color, Color::white());

    // Zero is raised to 1. A one-slot buffer is full after a single frame, so the lowest reads 30
    // at once instead of 0.
    counter->frameRange = 0;
    Frame(30, 0.1);
    EXPECT_EQ(counter->frameRange, 1);
    EXPECT_EQ(counter->LowestFPS, 30);
}

class QualityTest : public EngineFixture {
  protected:
    // Builds the manager on an inactive object so the slider and status text are wired before it
    // wakes. Without the slider, the test's slider and statusText stay null and must not be used.
    QualityManager* MakeManager(bool withSlider) {
        GameObject* go = GameObject::CreateUI("Quality");
        go->SetActive(false);
        auto* qm = go->AddComponent<QualityManager>();
        if (withSlider) {
            slider = GameObject::CreateUI("Slider", go)->AddComponent<Slider>();
            // Positions 0 to 3 in whole steps match the stored quality numbers, Low to Ultra.
            slider->maxValue(3);
            slider->wholeNumbers(true);
            GameObject* status = GameObject::CreateUI("Status", go);
            statusText = status->AddComponent<Text>();
            qm->qualityStatus = status->AddComponent<UILocalizedText>();
            qm->graphicSlider = slider;
        }
        go->SetActive(true);
        return qm;
    }
    Slider* slider = nullptr;
    Text* statusText = nullptr;
};

TEST_F(QualityTest, TheMemoryTableDecidesPerPlatform) {
    struct Case {
        bool android;
        int system, graphics;
        Quality expected;
    };
    // Neither memory figure makes up for the other: on Android 4096 system with 512 graphics gives
    // Normal, while 2048 with 768 gives High. The 1023 and 511 rows sit just under a limit and
    // stay Low despite 4096 graphics.
    const Case cases[] = {
        {true, 2048, 768, Quality::High},   {true, 4096, 512, Quality::Normal},
        {true, 3072, 1024, Quality::Ultra}, {true, 1023, 4096, Quality::Low},
        {false, 2048, 512, Quality::Ultra}, {false, 4096, 256, Quality::High},
        {false, 512, 128, Quality::Normal}, {false, 511, 4096, Quality::Low},
        {false, 4096, 0, Quality::Low},
    };
    // The streamed values name the failing row, which the line number alone would not.
    for (const Case& c : cases)
        EXPECT_EQ(QualityManager::QualityFor(c.android, c.system, c.graphics), c.expected)
            << c.android << " " << c.system << " " << c.graphics;
}

TEST_F(QualityTest, AStoredChoiceIsLimitedToUltraAndSetsTheRendererScale) {
    InstallRendering(engine());
    engine().Step();
    // Stored before the manager exists because it reads the choice as it starts. 7 is above the
    // top level, so it is cut to 3.
    PlayerPrefs::SetInt("GraphicManager", 7);
    LogCapture log;
    MakeManager(false);
    engine().Step();
    EXPECT_EQ(QualityManager::Quality(), Quality::Ultra);
    EXPECT_EQ(QualityManager::QualityInt(), 3);
    EXPECT_FLOAT_EQ(RenderSystem::Current()->renderer().ResolutionScale(), 1.0f);
    EXPECT_TRUE(log.Contains("ResolutionScalingFixedDPIFactor Default: 1"));
    EXPECT_TRUE(log.Contains("ResolutionScalingFixedDPIFactor: 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[QualityManager] graphicSlider NULL"));
}

TEST_F(QualityTest, TheSliderChangesTheFactorTheStatusAndTheStoredChoice) {
    InstallRendering(engine());
    engine().Step();
    PlayerPrefs::SetInt("GraphicManager", 2);
    MakeManager(true);
    engine().Step();
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_EQ(statusText->text, "High");
    std::vector<Quality> seen;
    // The address of seen identifies the listener. It is added after the start-up frame, so only
    // the slider moves below are recorded.
    Delegate<void(Quality)> cb(&seen, [&seen](Quality q) { seen.push_back(q); });
    QualityManager::OnQualityChanged.Add(cb);

    slider->value(0);
    EXPECT_EQ(QualityManager::Quality(), Quality::Low);
    EXPECT_FLOAT_EQ(RenderSystem::Current()->renderer().ResolutionScale(), 0.85f);
    EXPECT_EQ(statusText->text, "Low");
    EXPECT_EQ(PlayerPrefs::GetInt("GraphicManager", -1), 0);
    slider->value(1);
    EXPECT_FLOAT_EQ(RenderSystem::Current()->renderer().ResolutionScale(), 0.9f);
    // One call for each slider move, in order; a doubled notification would show up here.
    EXPECT_EQ(seen, (std::vector<Quality>{Quality::Low, Quality::Normal}));
    // The event is static and the callback writes to a local vector, so it has to be removed
    // before the test returns.
    QualityManager::OnQualityChanged.Remove(cb);
}

TEST_F(QualityTest, WithoutAStoredChoiceTheDeviceDecidesAndNothingIsStored) {
    MakeManager(true);
    engine().Step();
    EXPECT_EQ(QualityManager::Quality(), QualityManager::AutoCheckQuality());
    // The slider is wired here, so this also shows that giving it its starting position does not
    // count as a choice by the player.
    EXPECT_FALSE(PlayerPrefs::HasKey("GraphicManager"));
}
} // namespace
