/*
 * Forwards a component's calls to whatever holds the state: its name to the game object once
 * attached, enabling to the World, and routines to the RoutineScheduler. Routines are filed under
 * the component's address, which the destructor uses to stop them.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"

Component::Component() = default;

Component::~Component() {
    RoutineScheduler::Current().StopAll(this);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : name_;
}

void Component::name(std::string n) {
    if (gameObject_)
        gameObject_->name(std::move(n));
    else
        name_ = std::move(n);
}

void Component::enabled(bool value) {
    World::Current().SetEnabled(*this, value);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + name() + "' is inactive!");
        return 0;
    }
    // The weak life token lets the scheduler end the routine without touching the component once
    // the token has expired.
    return RoutineScheduler::Current().Start({this, lifeToken(), gameObject_->name()}, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    // Zero stands for a routine that was refused or had already ended; real ids start at 1.
    if (handle) RoutineScheduler::Current().Stop(handle);
}

void Component::StopAllRoutines() {
    RoutineScheduler::Current().StopAll(this);
}
