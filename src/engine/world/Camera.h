#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

// An orthographic view of the world, centred on its object (position and z rotation). World
// units are y up; `orthographicSize` is half the visible height, the width follows the screen's
// aspect. Screen points are pixels with the origin at the bottom-left and y up, as Input reports
// them; the renderer's y-down pixels are reached through WorldToRenderMatrix.
class Camera : public Component {
  public:
    float orthographicSize = 5;
    Color backgroundColor{0.07f, 0.09f, 0.23f, 1};
    bool clearBackground = true;     // the frame is cleared to backgroundColor
    std::uint32_t cullingMask = ~0u; // bit n set: objects on layer n are drawn

    // Screen::width() / Screen::height().
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    // z of the result: the point's distance in front of the camera (world z - camera z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the input is that distance; the result's z is camera z + screen z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Viewport: 0..1 across the screen, (0, 0) bottom-left.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The world rectangle in view (its bounding box when the camera is rotated).
    Rect ViewRect() const;

    // World to render pixels (origin top-left, y down) for an output of width x height pixels.
    Affine2D WorldToRenderMatrix(float width, float height) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Affine2D WorldToScreenUp(float width, float height) const;
    bool registered_ = false;
};
