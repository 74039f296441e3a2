/*
 * Turns changes of local z into scale, always from the recorded baseScale so that factors do not
 * pile up.
 */
#include "game/ui/widgets/UIPerspective.h"

#include <algorithm>

#include "engine/scene/Transform.h"

// At distance 1000, z = -500 gives 2 and z = 1000 gives 0.5; from z = -900 nearer, the factor
// stays at 10.
float UIPerspective::ScaleAt(float z, float cameraDistance) {
    if (!(cameraDistance > 0)) return 1;
    // Never behind the camera.
    return cameraDistance / std::max(cameraDistance + z, 0.1f * cameraDistance);
}

void UIPerspective::Awake() {
    baseScale = transform().localScale();
    lastZ_ = transform().localPosition().z;
}

void UIPerspective::LateUpdate() {
    float z = transform().localPosition().z;
    if (z == lastZ_) return;
    lastZ_ = z;
    float s = ScaleAt(z, cameraDistance);
    transform().localScale({baseScale.x * s, baseScale.y * s, baseScale.z});
}
