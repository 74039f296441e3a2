#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Camera;

// Developer tool: square, upscaled captures of its camera as PNG files on the desktop (store
// icons, shop pictures). Space saves "icon.png", but only while the debug overlay's developer mode
// is on or in a developer scene (`developerScene`), since players press Space on buttons.
class CameraTakeScreenShot1 : public Component {
  public:
    // Scene settings.
    Ref<Camera> camera; // defaults to the camera on this object
    int UpScale = 4;
    float waitToTake = 1;
    std::vector<Ref<GameObject>> objects; // shown one at a time by SaveAllScreenshot
    bool developerScene = false;

    void SaveOneScreenshot();
    void SaveAllScreenshot();
    // Captures now and writes `fileName` into the desktop folder; false when nothing was saved.
    bool Save(const std::string& fileName);

    // "SS-yyyy.MM.dd.HH.mm.ss.png" for that local time.
    static std::string OneShotName(const std::tm& local);
    // The centred square of an upscaled capture: the full width, rows from the middle.
    static PixelBuffer CentredSquare(const PixelBuffer& capture);
    // XDG's desktop folder: xdg-user-dir's answer, else $XDG_DESKTOP_DIR, else ~/Desktop; the
    // first that names an existing folder. None when none does.
    static std::optional<std::string> DesktopFolder(const std::string& xdgUserDirAnswer,
                                                    const char* xdgDesktopEnv, const char* home);
    // Where captures go now: the desktop, else the data folder (logged).
    static std::string OutputFolder();

    void Awake() override;
    void Update() override;

  private:
    Routine DoSaveAll();
    Camera* Source() const;
    bool busy_ = false;
};
