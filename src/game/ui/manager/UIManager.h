#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/net/ImageDecode.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Action.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class RectTransform;
class Text;

enum class Orientation { Landscape = 0, Portrait = 1, Unknown = 2 };

// The last UI rectangle the screen metrics were computed from.
struct UIScreenRect {
    Vector2 size{};
    Vector2 position{};
};

// The one component at the root of the game's UI: it fills UIAnimation's hooks and keeps the
// navigation registry of screens and popups, watches the UI rectangle and the orientation, and
// offers small device services (version texts, store pages, feedback mail, screenshots, URLs).
//
// Store ids, store hosts and feedback addresses are per-build settings: assets/data/ui_settings.json
// fills them when the component is made (ApplySettings), before the scene sets its own.
class UIManager : public Component, public SingleInstance<UIManager> {
  public:
    // The same places a UIAnimation slides from or to.
    using Position = UIAnimation::MovePosition;
    using ScreenSizeChangedDelegate = Delegate<void()>;
    using OrientationChangedDelegate = Delegate<void(Orientation)>;

    // Scene settings, in declaration order.
    Ref<RectTransform> uiContainer;
    int bundleVersion = 100000;
    std::vector<Ref<Text>> versionBuildTexts;
    std::string appIdDROI = "com.starfall.shuffle";
    std::string appIdIOS = "100000000";
    std::string email;
    std::string emailCC;
    Ref<Button> takeScreenshot;
    std::vector<Ref<GameObject>> androidList;
    std::vector<Ref<GameObject>> iOSList;
    std::vector<Ref<Transform>> scaleRatioTransform;
    // Drives the screen metrics; without one, the screen's own pixel size does.
    Ref<RectTransform> uiRect;
    std::string androidStoreHost = "play.google.com";
    std::string iosStoreHost = "apps.apple.com";

    // Class-wide state.
    // The store page of the running platform (set on the first frame on phones).
    static inline std::string shareUrl = "https://play.google.com/store/apps/details?id=com.starfall.shuffle";
    static inline std::vector<Ref<UIAnimation>> listScreen;
    static inline std::vector<Ref<UIAnimation>> listPopup;
    static inline Vector2 startAnchoredPosition2D{};
    static inline Event<> OnSizeChanged;
    static inline Event<Orientation> OnOrientationChanged;
    static inline bool firstPass = true;
    static inline std::optional<UIScreenRect> uiScreenRect;
    static inline float screenRatio = 1.78f;
    static inline Orientation currentOrientation = Orientation::Unknown;
    // Whether the device may turn to either landscape orientation (phones only).
    static inline bool autoRotateToLandscape = false;

    // Properties.
    static RectTransform* UIContainer();
    static void UIContainer(RectTransform* value);
    static int BundleVersion();
    static std::string AppId();
    static std::string appVersion();
    static std::string appVerstionDetail();
    std::string urlAndroid() const;
    std::string urlIOS() const;
    static std::string screenshotFileName();
    static std::string screenshotPath();
    static std::shared_ptr<DecodedImage> screenshotTexture();
    static void screenshotTexture(std::shared_ptr<DecodedImage> value);
    // A sprite over the whole screenshot, pivot at its centre; none without a screenshot.
    static std::shared_ptr<ImageSprite> SpriteScreenshotInGame();
    static UIAnimation* CurScreen();
    static void CurScreen(UIAnimation* value);
    static UIAnimation* CurPopup();
    static void CurPopup(UIAnimation* value);
    static float scaleRatio();

    // Fills UIAnimation's hooks.
    void InitUIAnimation();
    // Hides every registered popup, then every screen, and calls `actionOnDone` at once.
    static void ResetAllUIAnimaion(Action actionOnDone = {});
    static Vector2 GetPosition(RectTransform* rectTransform, Position position);
    static void UpdateUIScreenRect();
    static void CheckDeviceOrientation();
    static void ChangeOrientation(Orientation value);
    // Routines for code that is not a component; nothing without an instance.
    static uint64_t DoStartRoutine(Routine ienumerator);
    static void DoStopRoutine(uint64_t handle);
    void SupportLandScape(bool toggle);
    void OpenUrl(const std::string& url);
    static std::string escapeURL(const std::string& url);
    // Opens a mail to the feedback address with the device facts below `data`.
    static void Feedback(const std::string& data);

    // Screenshots, saved as PNG at screenshotPath. onDone(true) once written, onDone(false) when
    // the write failed; never called without a capture, or when `save` is false.
    static void TakeScreenShot(float delayTime = 1.25f, bool save = false,
                               std::function<void(bool)> onDone = {}, bool destroyOnDone = false);
    static void SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone = false);
    static void GetScreenShot(std::function<void(std::shared_ptr<ImageSprite>)> sprite);
    // Any thread: the work happens on the main thread through the dispatcher.
    static void DelScreenShot();

    // Sharing: there is no share sheet on this platform, so it ends in a log line.
    void TakeScreenshotAndShare();
    static void ShareScreenshotInGame(const std::string& subject, const std::string& shareDescription = "");
    static void TakeAndShareScreenshot(const std::string& subject, const std::string& description = "");
    static void Share(const std::string& title, const std::string& shareSubject,
                      const std::string& shareMessage, const std::string& filePath = "",
                      const std::string& fileType = "image/png", const std::string& shareUrl = "");
    static void CallSocialShareAdvanced(const std::string& subject, const std::string& message,
                                        const std::string& img = "", const std::string& url = "");

    // Reads the per-build settings; missing or broken ones keep the values above. Done when the
    // component is made, so values a scene builder sets afterwards win.
    UIManager() { ApplySettings(); }
    void ApplySettings();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    static Routine DoWatchSize();
    static Routine DoWatchOrientation();
    static Routine DoTakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                                    bool destroyOnDone);
    static Routine DOSaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone);
    static Routine DoTakeAndShare(std::string subject, std::string description);
    void OnDebugModeChanged(bool isOn);

    static inline Ref<UIAnimation> curScreen;
    static inline Ref<UIAnimation> curPopup;
    static inline std::shared_ptr<DecodedImage> screenshotTexture_;
};
