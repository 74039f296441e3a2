// Every label of the menu screens, in every shipped language, laid out in its own box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "game/screens/UIMainScreen.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/localization/UILocalizedText.h"
#include "screens_fixture.h"

namespace {
// Both tests start from the same screens: SetUp points resource loading at the test assets, builds
// the menus on the canvas that ScreensFixture provides and keeps the main screen for lookups by
// name.
class CaptionFit : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The search paths are static state that outlives this fixture, so TearDown puts them back
        // for whichever test runs next.
        saved = Resources::SearchPaths();
        Resources::SetSearchPaths({STARFALL_TEST_ASSETS});
        GameObject::Create("Localization")->AddComponent<LocalizedManager>();
        main = RootScreens::BuildMainScreen(canvas);
        RootScreens::BuildTutorialHint(canvas, main);
        RootScreens::BuildTutorialChecklist(canvas);
        RootScreens::BuildScorePopup(canvas);
        RootScreens::BuildLevelSelection(canvas);
        Frames(2);
    }
    void TearDown() override {
        Resources::SetSearchPaths(saved);
        ScreensFixture::TearDown();
    }
    // Walks the tree depth first, parent before children, and appends to out without clearing it.
    // The pointers are borrowed from the scene and hold while the screens exist.
    static void Collect(Transform& t, std::vector<Text*>& out) {
        if (auto* text = t.gameObject().GetComponent<Text>()) out.push_back(text);
        for (int i = 0; i < t.childCount(); ++i)
            Collect(*t.GetChild(i), out);
    }
    std::vector<std::string> saved;
    UIMainScreen* main = nullptr;
};

TEST_F(CaptionFit, EveryLocalisedLabelFitsItsBoxAtAReadableSizeInEveryLanguage) {
    std::vector<Text*> texts;
    Collect(canvas->transform(), texts);
    const char* codes[] = {"en", "de", "es", "fr", "id", "ja", "ko", "pt", "ru", "vi", "zh-CN", "zh-TW"};
    for (const char* code : codes) {
        LocalizedManager::SetLocalized(code);
        // Counts labels that got past the filter, so a language cannot pass by having nothing to
        // check.
        int checked = 0;
        for (Text* text : texts) {
            auto* loc = text->GetComponent<UILocalizedText>();
            // Labels without a key have no translation to try, and those without best fit have no
            // minimum size to hold.
            if (!loc || loc->Key().empty() || !text->resizeTextForBestFit) continue;
            // Written here directly, so the layout read below belongs to this language, whenever
            // the label component would refresh itself.
            text->text = LocalizedManager::KeyOr(loc->Key(), text->text);
            const std::string where = std::string(code) + " " + loc->Key() + ": " + text->text;
            // The layout is in pixels: the canvas scale times its units.
            const float scale = canvas->GetComponent<Canvas>()->scaleFactor();
            const TextLayout& layout = text->CurrentLayout();
            const Rect box{0, 0, text->rectTransform()->rect().width * scale,
                           text->rectTransform()->rect().height * scale};
            ASSERT_GT(layout.LineCount(), 0) << where;
            EXPECT_FALSE(layout.Truncated()) << where;
            // The minimum is in canvas units and is rounded after scaling: 15 at scale 1.5 is
            // 22.5, so 23 pixels are required.
            EXPECT_GE(layout.FontSize(), std::lround(text->resizeTextMinSize * scale)) << where;
            EXPECT_GE(layout.Bounds().x, -0.5f) << where;
            EXPECT_LE(layout.Bounds().x + layout.Bounds().width, box.width + 0.5f) << where;
            EXPECT_LE(layout.Bounds().height, box.height + 0.5f) << where;
            ++checked;
        }
        EXPECT_GT(checked, 10) << code;
    }
}

TEST_F(CaptionFit, CaptionsSitCentredUnderTheirButtonsInsideTheScreen) {
    const std::pair<const char*, const char*> pairs[] = {
        {"GiftButton", "GiftCaption"}, {"ShopButton", "ShopCaption"}, {"SpinButton", "SpinCaption"}};
    Transform& root = main->transform();
    const Rect screen = canvas->rectTransform()->CanvasRect();
    for (auto [buttonName, captionName] : pairs) {
        Transform* button = root.Find(buttonName);
        Transform* caption = root.Find(captionName);
        // Asserted rather than expected, because both pointers are dereferenced next.
        ASSERT_TRUE(button && caption) << captionName;
        Rect b = button->gameObject().rectTransform()->CanvasRect();
        Rect c = caption->gameObject().rectTransform()->CanvasRect();
        EXPECT_NEAR(b.x + b.width / 2, c.x + c.width / 2, 0.5f) << captionName;
        // A caption wider than its button can share its centre and still run off the screen, hence
        // the separate edge checks.
        EXPECT_GE(c.x, screen.x) << captionName;
        EXPECT_LE(c.x + c.width, screen.x + screen.width) << captionName;
    }
}
} // namespace
