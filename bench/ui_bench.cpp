/*
 * Times a synthetic UI screen three ways: a whole offscreen frame, the layout passes alone, and
 * one raycast. Each benchmark builds its own UiScene ahead of its timed loop, so construction and
 * two warm-up frames stay out of the figures. The scene attaches its renderer, caches and fonts to
 * the current UISystem and detaches them when it is destroyed; the timed calls all go through that
 * same UISystem.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "content/UiKitSlices.h"
#include "engine/loop/Engine.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace {
// 100 UI elements like a menu screen's: sliced panels and buttons with labels, icons, filled
// bars and plain texts, in layout groups, on a 1080 x 1920 canvas drawn at 540 x 960.
struct UiScene {
    // Declaration order matters: textures and text are built from the renderer, and text from
    // fonts too, so those must come first and are destroyed last.
    Engine engine{BenchEngineOptions()};
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(540, 960);
    FontLibrary fonts;
    TextureCache textures{*renderer};
    TextRenderer text{*renderer, fonts};
    int elements = 0;

    // Counts every object on the way in, so the loop in the constructor and the reported counter
    // hold only while all objects are made through here.
    GameObject* Add(GameObject* parent, const std::string& name) {
        ++elements;
        return GameObject::CreateUI(name, parent);
    }

    UiScene() {
        RegisterUiKitSlices();
        UISystem::Current().Attach(*renderer, textures, fonts, text);
        engine.Step();
        GameObject* canvas = Add(nullptr, "Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        auto* bg = canvas->AddComponent<Image>();
        bg->color = Color::FromBytes(0x1C, 0x21, 0x50);
        GameObject* list = Add(canvas, "List");
        list->rectTransform()->StretchToParent(40, 40, 40, 200);
        auto* v = list->AddComponent<VerticalLayoutGroup>();
        v->spacing = 12;
        v->childControlWidth = v->childControlHeight = true;
        v->childForceExpandHeight = false;
        list->AddComponent<CanvasGroup>()->alpha = 0.95f;
        // Several scripts, so the labels need glyphs well beyond basic Latin. The row number picks
        // a word modulo 8, which must match the length of this list.
        const char* words[] = {"Play",   "Shop",   "Lucky Spin", "Tiếng Việt",
                               "Привет", "日本語", "한국어",     "你好"};
        // Rows are added whole and the count is tested only between them. Canvas and List make 2
        // and each row adds 6, so 16 rows give 98 and the 17th ends the loop at 104.
        for (int row = 0; elements < 100; ++row) {
            GameObject* panel = Add(list, "Row" + std::to_string(row));
            auto* img = panel->AddComponent<Image>();
            img->sprite = "art/ui/panel_card";
            img->type = Image::Type::Sliced;
            auto* e = panel->AddComponent<LayoutElement>();
            e->preferredHeightValue = 150;
            auto* h = panel->AddComponent<HorizontalLayoutGroup>();
            h->padding = {24, 24, 20, 30};
            h->spacing = 16;
            h->childControlWidth = h->childControlHeight = true;
            GameObject* icon = Add(panel, "Icon");
            icon->AddComponent<Image>()->sprite = row % 2 ? "art/ui/icon_star" : "art/ui/icon_coin";
            auto* label = Add(panel, "Label")->AddComponent<Text>();
            label->text =
                std::string(words[row % 8]) + " <color=#7A4FD6>" + std::to_string(row * 50) + "</color>";
            label->fontSize = 40;
            label->color = Color::FromBytes(0x2B, 0x22, 0x50);
            GameObject* bar = Add(panel, "Bar");
            auto* fill = bar->AddComponent<Image>();
            fill->sprite = "art/ui/progress_fill_green";
            fill->type = Image::Type::Filled;
            // Steps through 0, 0.25, 0.5, 0.75 and 1; row 7 gives 2 / 4 = 0.5.
            fill->fillAmount = (row % 5) / 4.0f;
            GameObject* button = Add(panel, "Button");
            auto* bimg = button->AddComponent<Image>();
            bimg->sprite = "art/ui/button_pill_green";
            bimg->type = Image::Type::Sliced;
            button->AddComponent<Button>();
            auto* blabel = Add(button, "Text")->AddComponent<Text>();
            blabel->rectTransform()->StretchToParent();
            blabel->text = "Go";
            blabel->alignment = TextAnchor::MiddleCenter;
            blabel->fontSize = 40;
        }
        Frame(); // warm the caches, as every later frame finds them
        Frame();
    }
    // The body runs before the members are destroyed, so the UISystem lets go of the renderer and
    // caches while they still exist.
    ~UiScene() { UISystem::Current().Detach(); }

    // Does not step the engine, so the timing holds UI work and presenting only.
    void Frame() {
        renderer->BeginFrame(Color::black());
        UISystem::Current().Render(*renderer);
        renderer->Present();
    }
};

// One offscreen frame of the UI: layout, then drawing every element.
void BM_UiFrame100Elements540x960(benchmark::State& state) {
    UiScene scene;
    state.counters["elements"] = scene.elements;
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_UiFrame100Elements540x960)->Unit(benchmark::kMillisecond);

// The layout passes alone, which run before every frame and every raycast.
void BM_UiLayout100Elements(benchmark::State& state) {
    UiScene scene;
    // Nothing changes between iterations, so this times the passes over a layout that has already
    // settled.
    for (auto _ : state)
        UISystem::Current().UpdateLayout();
}
BENCHMARK(BM_UiLayout100Elements)->Unit(benchmark::kMicrosecond);

// A pointer raycast through all of them.
void BM_UiRaycast100Elements(benchmark::State& state) {
    // The point is the middle of the 540 x 960 target. DoNotOptimize keeps the unused result from
    // being dropped.
    UiScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(UISystem::Current().RaycastAll({270, 480}));
}
BENCHMARK(BM_UiRaycast100Elements)->Unit(benchmark::kMicrosecond);
} // namespace
