/*
 * Start launches endless tweens that write straight into the images' fill and the group's alpha,
 * and Update copies the widgets' current values into their labels each frame, so no label needs a
 * change callback. Pressed is the event-driven part, keeping the last name and a run count between
 * calls. References are tested before use, so a page without a given widget or label just skips
 * it.
 */
#include "content/gallery/GalleryController.h"

#include <cmath>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITweens.h"

namespace {
const char* kToggleNames[3] = {"Sound", "Music", "Vibration"};

std::string Percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}
} // namespace

void GalleryController::Pressed(const char* what) {
    // Compares text, not pointers, because last_ is a std::string. It must run before last_ is
    // overwritten: the same name twice gives 1 then 2, another name starts again at 1.
    presses_ = last_ == what ? presses_ + 1 : 1;
    last_ = what;
    if (Text* t = status.get())
        t->text = std::string("Pressed: <color=#7A4FD6><b>") + what + "</b></color>" +
                  (presses_ > 1 ? " ×" + std::to_string(presses_) : "");
}

void GalleryController::Start() {
    if (Image* p = progress.get()) {
        p->fillAmount = 0;
        Tweens::DOFillAmount(*p, 1, 3)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Restart);
    }
    if (Image* r = ring.get()) {
        r->fillAmount = 1;
        Tweens::DOFillAmount(*r, 0, 5)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Restart);
    }
    if (Image* h = heart.get()) {
        h->fillAmount = 0.2f;
        Tweens::DOFillAmount(*h, 1, 2)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
    }
    if (CanvasGroup* g = fading.get())
        Tweens::DOFade(*g, 0.35f, 1.5f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
}

void GalleryController::Update() {
    for (int i = 0; i < 3; ++i)
        if (Toggle* t = toggles[i].get(); t && toggleLabels[i])
            toggleLabels[i]->text =
                std::string(kToggleNames[i]) + "\n<color=#7A4FD6>" + (t->isOn() ? "On" : "Off") + "</color>";
    if (Slider* s = slider.get(); s && sliderLabel)
        sliderLabel->text = "Volume: " + Percent(s->normalizedValue());
    if (Image* p = progress.get(); p && progressLabel)
        progressLabel->text = "Loading " + Percent(p->fillAmount);
    // The ring empties over 5 seconds, so fill × 5 is the time left: 0.5 gives 2.5 and shows 3.
    // The small subtraction keeps a product a hair above 3 from showing 4.
    if (Image* r = ring.get(); r && ringLabel)
        ringLabel->text = std::to_string(static_cast<int>(std::ceil(r->fillAmount * 5 - 1e-4f)));
    if (Image* h = heart.get(); h && heartLabel) heartLabel->text = Percent(h->fillAmount);
}
