/*
 * Turns the object by lowering its z angle every frame.
 */
#include "game/gameplay/fsm/JustRotate.h"

#include "engine/time/Time.h"

void JustRotate::LateUpdate() {
    float z = transform().eulerAngles().z;
    transform().eulerAngles(Vector3(0, 0, z - speed * Time::deltaTime()));
}
