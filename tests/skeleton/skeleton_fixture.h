/*
 * Gives skeleton tests a skeleton with known numbers and a way to serve files to the resource
 * loader. The text can be parsed directly, or written with ScopedAssets::Write and loaded by its
 * path. A ScopedAssets changes the global search paths for its lifetime, so it has to outlive the
 * loads that depend on it.
 */
#pragma once
// A tiny hand-written skeleton (10 pixels per unit): a root scaled by 2, an arm rotated 90
// degrees one unit out, a hand one unit further along the arm and stretched 2x along it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

// Tests compute with these exact numbers, so a change here breaks their expected values. "lin",
// "step" and "ease" share the same two keys and differ only in the curve between them. The "red"
// skin has no arm and no "h2", which forces a lookup in "default".
inline const char* kFixtureSkeleton = R"({
  "pixelsPerUnit": 10,
  "bones": [
    {"name": "root", "scaleX": 2, "scaleY": 2},
    {"name": "arm", "parent": "root", "x": 10, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 10, "scaleX": 2}
  ],
  "slots": [
    {"name": "arm", "bone": "arm", "attachment": "a"},
    {"name": "hand", "bone": "hand", "attachment": "h", "color": "#FFFFFF80"}
  ],
  "skins": {
    "default": {
      "arm": {"a": {"image": "img/arm", "width": 40, "height": 20, "pivotX": 0, "pivotY": 10}},
      "hand": {"h": {"image": "img/hand", "width": 10, "height": 10, "pivotX": 5, "pivotY": 5},
               "h2": {"image": "img/hand_open", "width": 10, "height": 10, "pivotX": 5, "pivotY": 5}}
    },
    "red": {
      "hand": {"h": {"image": "img/hand_red", "width": 10, "height": 10, "pivotX": 5, "pivotY": 5}}
    }
  },
  "animations": {
    "lin": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 2, "value": 100}]}}},
    "step": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0, "curve": "stepped"}, {"time": 2, "value": 100}]}}},
    "ease": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 2, "value": 100}]}}},
    "slide": {"bones": {"hand": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": -20}],
                                 "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 0.5}]}}},
    "hold0": {"bones": {"arm": {"rotate": [{"time": 0, "value": 10}]}, "hand": {"translate": [{"time": 0, "x": 0}]}}},
    "hold1": {"bones": {"arm": {"rotate": [{"time": 0, "value": 50}]}, "hand": {"translate": [{"time": 0, "x": 20}]}}},
    "blink": {"slots": {"hand": {"attachment": [{"time": 0, "name": "h"}, {"time": 0.5, "name": "h2"}, {"time": 0.75, "name": null}],
                                 "color": [{"time": 0, "color": "#FFFFFFFF"}, {"time": 1, "color": "#00000000"}]}}}
  }
})";

// Puts files under a temporary assets folder searched before the real one, for one test.
class ScopedAssets {
  public:
    // Putting the folder first lets a test file hide a real asset of the same name, while all
    // other assets are still found further down the list.
    explicit ScopedAssets(const std::string& dir) : saved_(Resources::SearchPaths()), dir_(dir) {
        auto paths = saved_;
        paths.insert(paths.begin(), dir_);
        Resources::SetSearchPaths(paths);
    }
    // Puts back the whole saved list, so nested instances must end in reverse order of creation.
    ~ScopedAssets() { Resources::SetSearchPaths(saved_); }
    // A copy would restore the paths a second time when it is destroyed.
    ScopedAssets(const ScopedAssets&) = delete;
    ScopedAssets& operator=(const ScopedAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        auto path = std::filesystem::path(dir_) / relative;
        // An output stream does not create folders, so a path such as "skel/fixture.json" needs
        // its parent made first.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file can be loaded as
        // soon as Write returns.
        std::ofstream(path, std::ios::binary) << text;
    }

  private:
    std::vector<std::string> saved_;
    std::string dir_;
};
