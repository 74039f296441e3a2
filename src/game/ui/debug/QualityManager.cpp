/*
 * Settles one quality level per session and applies it as the renderer's resolution scale. Start
 * takes the stored level or, failing that, one derived from memory sizes, and the slider can
 * change it later. Both go through the Quality setter, which updates the renderer and raises
 * OnQualityChanged. The slider's handler alone writes the preference. Inside the class `Quality`
 * names the methods, so the enum is written `::Quality`.
 */
#include "game/ui/debug/QualityManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/text/Format.h"
#include "engine/ui/Slider.h"
#include "engine/world/RenderSystem.h"
#include "game/core/RuntimeSession.h"
#include "game/ui/debug/DeviceFacts.h"
#include "game/ui/localization/LocalizedManager.h"
#include "game/ui/localization/UILocalizedText.h"

namespace {
const char* const kPrefKey = "GraphicManager";

// The chosen quality belongs to one run of the runtime.
::Quality& Current() {
    // Returned by reference so the setter can write it. A new session puts it back to Unknown,
    // which makes the next real level count as a change.
    static ::Quality quality = ::Quality::Unknown;
    static uint64_t session = 0;
    uint64_t now = RuntimeSession::Current();
    if (now != session) {
        session = now;
        quality = ::Quality::Unknown;
    }
    return quality;
}

float CurrentFactor() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? rs->renderer().ResolutionScale() : 1.0f;
}

::Quality Clamped(int value) {
    return static_cast<::Quality>(std::clamp(value, 0, 3));
}
} // namespace

::Quality QualityManager::Quality() {
    return Current();
}

void QualityManager::Quality(::Quality value) {
    ::Quality& current = Current();
    if (current == value) return;
    // Stored before the event, so a listener that reads Quality() gets the new level.
    current = value;
    float factor = ResolutionFactor(value);
    if (RenderSystem* rs = RenderSystem::Current()) rs->renderer().SetResolutionScale(factor);
    Log::Info("ResolutionScalingFixedDPIFactor: " + Format("{0}", factor));
    OnQualityChanged.Invoke(value);
}

int QualityManager::QualityInt() {
    return std::min(static_cast<int>(Current()), 3);
}

float QualityManager::ResolutionFactor(::Quality value) {
    switch (value) {
    case ::Quality::Ultra:
        return 1.0f;
    case ::Quality::High:
        return 0.95f;
    case ::Quality::Normal:
        return 0.9f;
    case ::Quality::Low:
        return 0.85f;
    default:
        return 0.95f;
    }
}

const char* QualityManager::Name(::Quality value) {
    switch (value) {
    case ::Quality::Unknown:
        return "Unknown";
    case ::Quality::Low:
        return "Low";
    case ::Quality::Normal:
        return "Normal";
    case ::Quality::High:
        return "High";
    case ::Quality::Ultra:
        return "Ultra";
    }
    return "Unknown";
}

::Quality QualityManager::QualityFor(bool android, int systemMB, int graphicsMB) {
    struct Row {
        int system, graphics;
        ::Quality quality;
    };
    static const Row androidRows[] = {
        {3072, 1024, ::Quality::Ultra}, {2048, 768, ::Quality::High}, {1024, 512, ::Quality::Normal}};
    static const Row otherRows[] = {
        {2048, 512, ::Quality::Ultra}, {1024, 256, ::Quality::High}, {512, 128, ::Quality::Normal}};
    // Rows run from the most demanding down, and both sizes must suffice: on Android, 3000 MB with
    // 1024 MB of graphics misses Ultra's 3072 and gets High. Both tables need the same number of
    // rows, or the conditional would not yield an array to loop over.
    for (const Row& row : android ? androidRows : otherRows)
        if (systemMB >= row.system && graphicsMB >= row.graphics) return row.quality;
    return ::Quality::Low;
}

::Quality QualityManager::AutoCheckQuality() {
    return QualityFor(Application::platform() == RuntimePlatform::Android, DeviceFacts::systemMemorySize(),
                      DeviceFacts::graphicsMemorySize());
}

void QualityManager::Awake() {
    RegisterInstance();
}

void QualityManager::OnDestroy() {
    // Built from the same object and method as the delegate added in Start; without the removal
    // the slider would keep a handler on a destroyed component.
    if (graphicSlider)
        graphicSlider->onValueChanged.Remove(Delegate<void(float)>(this, &QualityManager::OnSliderChanged));
}

void QualityManager::Start() {
    Log::Info("ResolutionScalingFixedDPIFactor Default: " + Format("{0}", CurrentFactor()));
    // -1 stands for no stored choice, as the stored levels run from 0 to 3.
    int stored = PlayerPrefs::GetInt(kPrefKey, -1);
    if (stored >= 0)
        Quality(Clamped(stored));
    else
        Quality(AutoCheckQuality());

    if (graphicSlider) {
        graphicSlider->onValueChanged.Add(Delegate<void(float)>(this, &QualityManager::OnSliderChanged));
        // Set without notifying: OnSliderChanged would save the automatic pick as if the player
        // had chosen it.
        graphicSlider->SetValueWithoutNotify(static_cast<float>(static_cast<int>(Quality())));
        UpdateStatus();
    } else {
        Log::Warning("[QualityManager] graphicSlider NULL");
    }
}

void QualityManager::OnSliderChanged(float value) {
    Quality(static_cast<::Quality>(static_cast<int>(value)));
    UpdateStatus();
    PlayerPrefs::SetInt(kPrefKey, std::clamp(QualityInt(), 0, 3));
    PlayerPrefs::Save();
}

void QualityManager::UpdateStatus() {
    if (!qualityStatus) return;
    // High looks up "base_Quality_2"; with no localization data loaded the plain name is shown.
    if (!LocalizedManager::localizedData().empty())
        qualityStatus->Key("base_Quality_" + std::to_string(QualityInt()));
    else
        qualityStatus->Text(Name(Quality()));
}
